#ifndef VESK_ACCESS_NAMES_H
#define VESK_ACCESS_NAMES_H

// Names, descriptions, roles and labels of the client's panes as a screen
// reader sees them. wxGTK has no accessibility layer of its own: a
// client-drawn pane is a bare panel without name; these set the GTK widget's
// accessible object directly. Each setter does nothing when the text is the
// same as before (a description follows the pane's state and is set often).

#include <string>

class wxWindow;

// The window's AtkObject (void * keeps GTK out of the includers), or null.
// For a multi-line text control, the text view inside its scrolled window.
void *access_object(wxWindow *window);

void access_set_name(wxWindow *window, const std::string &name);
void access_set_description(wxWindow *window, const std::string &description);
// The description as it is now ("" when none).
std::string access_description(wxWindow *window);

enum vesk_access_role {
    ACCESS_ROLE_PANEL,
    ACCESS_ROLE_PUSH_BUTTON,
    ACCESS_ROLE_STATUS_BAR,
    ACCESS_ROLE_TERMINAL,
};
void access_set_role(wxWindow *window, vesk_access_role role);

// Gives a client-drawn pane (which never takes the keyboard by itself) the
// keyboard, for the screen reader's Tab order; whether it has it.
void access_give_keyboard(wxWindow *window);
bool access_has_keyboard(wxWindow *window);
// The pane no longer takes the keyboard (as it was before access_give_keyboard).
void access_release_keyboard(wxWindow *window);
// Puts a top-level window above the others without giving it the keyboard.
void access_raise(wxWindow *window);

// label names target: LABELLED_BY on the target, LABEL_FOR on the label.
void access_label(wxWindow *target, wxWindow *label);

#endif
