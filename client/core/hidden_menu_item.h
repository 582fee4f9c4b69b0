#ifndef HIDDEN_MENU_ITEM_H
#define HIDDEN_MENU_ITEM_H

// The toolkit's menus have no hidden items; GTK's do. A radio group that
// must be able to show no mark at all gets one extra item that is never
// seen: its native widget is hidden, which also keeps it out of keyboard
// navigation (GTK selects only visible items).

class wxMenuItem;

void hide_menu_item_widget(wxMenuItem *item);
// false when the item's native widget is hidden (or it has none).
bool menu_item_widget_visible(const wxMenuItem *item);

#endif
