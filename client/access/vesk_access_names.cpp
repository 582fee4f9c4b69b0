/*
 * Turns a wxWindow into its GTK widget, and from there into the AtkObject that carries name,
 * description, role and label relations. The setters and the description reader go through
 * access_object, so a missing window or widget ends as a quiet no-op or an empty string. The
 * keyboard and raise functions work on the widget itself: access_give_keyboard switches its
 * can-focus flag on and access_release_keyboard switches it off again.
 */
#include "vesk_access_names.h"

#include <cstring>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <wx/textctrl.h>
#include <wx/window.h>

void *access_object(wxWindow *window)
{
    if (!window)
        return nullptr;
    GtkWidget *widget = static_cast<GtkWidget *>(window->GetHandle());
    if (!widget)
        return nullptr;
    // A multi-line wxTextCtrl is a GtkScrolledWindow around a GtkTextView:
    // the screen reader reads (and the player types into) the view.
    if (dynamic_cast<wxTextCtrl *>(window) && GTK_IS_SCROLLED_WINDOW(widget)) {
        GtkWidget *child = gtk_bin_get_child(GTK_BIN(widget));
        if (child)
            widget = child;
    }
    return gtk_widget_get_accessible(widget);
}

void access_set_name(wxWindow *window, const std::string &name)
{
    AtkObject *acc = static_cast<AtkObject *>(access_object(window));
    if (!acc)
        return;
    // May be null when no name was set; then even an empty string is stored. The pointer belongs
    // to the accessible and is not freed here.
    const char *now = atk_object_get_name(acc);
    if (now && name == now)
        return;
    atk_object_set_name(acc, name.c_str());
}

void access_set_description(wxWindow *window, const std::string &description)
{
    AtkObject *acc = static_cast<AtkObject *>(access_object(window));
    if (!acc)
        return;
    const char *now = atk_object_get_description(acc);
    if (now && description == now)
        return;
    atk_object_set_description(acc, description.c_str());
}

std::string access_description(wxWindow *window)
{
    AtkObject *acc = static_cast<AtkObject *>(access_object(window));
    const char *now = acc ? atk_object_get_description(acc) : nullptr;
    return now ? now : "";
}

void access_set_role(wxWindow *window, vesk_access_role role)
{
    AtkObject *acc = static_cast<AtkObject *>(access_object(window));
    if (!acc)
        return;
    AtkRole r = ATK_ROLE_PANEL;
    switch (role) {
    case ACCESS_ROLE_PANEL: r = ATK_ROLE_PANEL; break;
    case ACCESS_ROLE_PUSH_BUTTON: r = ATK_ROLE_PUSH_BUTTON; break;
    case ACCESS_ROLE_STATUS_BAR: r = ATK_ROLE_STATUSBAR; break;
    case ACCESS_ROLE_TERMINAL: r = ATK_ROLE_TERMINAL; break;
    }
    if (atk_object_get_role(acc) != r)
        atk_object_set_role(acc, r);
}

void access_label(wxWindow *target, wxWindow *label)
{
    AtkObject *t = static_cast<AtkObject *>(access_object(target));
    AtkObject *l = static_cast<AtkObject *>(access_object(label));
    // Relations are added in both directions or not at all, so both accessibles must exist.
    if (!t || !l)
        return;
    atk_object_add_relationship(t, ATK_RELATION_LABELLED_BY, l);
    atk_object_add_relationship(l, ATK_RELATION_LABEL_FOR, t);
}

// The pane says it takes no focus (a click leaves the keyboard in the input
// line): its widget is made focusable here, only for a grab of ours.
void access_give_keyboard(wxWindow *window)
{
    GtkWidget *widget = window ? static_cast<GtkWidget *>(window->GetHandle()) : nullptr;
    if (!widget)
        return;
    // For a widget that is not inside a window this is just its topmost ancestor, hence the type
    // check.
    GtkWidget *top = gtk_widget_get_toplevel(widget);
    if (GTK_IS_WINDOW(top) && !gtk_window_is_active(GTK_WINDOW(top)))
        gtk_window_present(GTK_WINDOW(top));
    // Must come before the grab: GTK does not focus a widget whose can-focus flag is off.
    gtk_widget_set_can_focus(widget, TRUE);
    gtk_widget_grab_focus(widget);
}

bool access_has_keyboard(wxWindow *window)
{
    GtkWidget *widget = window ? static_cast<GtkWidget *>(window->GetHandle()) : nullptr;
    // True only while the toplevel window has the input focus as well, not merely when this widget
    // is the one focused inside it.
    return widget && gtk_widget_has_focus(widget);
}

void access_release_keyboard(wxWindow *window)
{
    GtkWidget *widget = window ? static_cast<GtkWidget *>(window->GetHandle()) : nullptr;
    if (widget)
        gtk_widget_set_can_focus(widget, FALSE);
}

void access_raise(wxWindow *window)
{
    GtkWidget *widget = window ? static_cast<GtkWidget *>(window->GetHandle()) : nullptr;
    // Null until the widget is realized; raising then does nothing.
    GdkWindow *w = widget ? gtk_widget_get_window(widget) : nullptr;
    if (w)
        gdk_window_raise(w);
}
