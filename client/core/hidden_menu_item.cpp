/*
 * Hides a menu item's GTK widget and reports its visibility, counting a null item as not visible.
 */
#include "hidden_menu_item.h"

#include <gtk/gtk.h>

#include <wx/menuitem.h>

void hide_menu_item_widget(wxMenuItem *item)
{
    if (item && item->GetMenuItem())
        gtk_widget_hide(item->GetMenuItem());
}

bool menu_item_widget_visible(const wxMenuItem *item)
{
    return item && item->GetMenuItem() && gtk_widget_get_visible(item->GetMenuItem());
}
