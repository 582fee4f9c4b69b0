#ifndef VESK_COMMAND_BUTTON_H
#define VESK_COMMAND_BUTTON_H

#include "vesk_button.h"

// A button that sends a fixed command line when clicked, through the
// button host (as if the player had typed it), then hands the keyboard focus
// back to the input line and releases the main text's scroll lock.
class vesk_command_button : public vesk_button {
public:
    enum { max_command = 400 };

    vesk_command_button(wxWindow *parent, wxWindowID id, const char *label, const char *command);

    // Label; the command (empty when none); enabled or disabled.
    void setup(const char *label, const char *command, int enabled);
    // An empty label, no command, disabled.
    void clear();
    const char *get_command() const { return command; }
    void clicked_handler(wxCommandEvent &event);

protected:
    char command[max_command + 1];
};

#endif
