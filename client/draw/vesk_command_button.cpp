#include "vesk_command_button.h"

#include "util.h"
#include "vesk_button_host.h"

vesk_command_button::vesk_command_button(wxWindow *parent, wxWindowID id, const char *label, const char *command)
    : vesk_button(parent, id, label, 0)
{
    safe_strcpy(this->command, command ? command : "", sizeof this->command);
    Bind(wxEVT_BUTTON, &vesk_command_button::clicked_handler, this, GetId());
}

void vesk_command_button::setup(const char *label, const char *command, int enabled)
{
    set_name(label);
    safe_strcpy(this->command, command ? command : "", sizeof this->command);
    set_enabled(enabled);
}

void vesk_command_button::clear()
{
    setup("", nullptr, 0);
}

// The click was posted while the button was enabled; it may have been
// disabled since (the server cleared it), and then sends nothing.
void vesk_command_button::clicked_handler(wxCommandEvent &event)
{
    vesk_button_host *host = vesk_button_host::current;
    if (button_state != 2 && host)
        host->button_command(command, 1);
    if (host)
        host->button_click_done();
}
