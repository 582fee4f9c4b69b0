/*
 * Ties a popup window to its bar button, so that opening and closing keep the button state, the
 * menu check mark, the server and the window in step. A press or a menu choice ends in
 * toggle_state; a window's close box reaches close_window through the window's button pointer.
 * Button and window point at each other, and whichever is destroyed first clears the other's
 * pointer.
 */
#include "vesk_popup_button.h"

#include <wx/display.h>

#include "vesk_popup_rules.h"
#include "vesk_popup_window.h"

vesk_popup_button::vesk_popup_button(wxWindow *parent, const std::string &name, vesk_popup_window *window,
                                     const vesk_popup_host *host)
    : vesk_button(parent, wxID_ANY, name.c_str(), 1), label(name), window(window), host(host)
{
    SetName("popup button");
    Bind(wxEVT_BUTTON, &vesk_popup_button::clicked_handler, this, GetId());
    if (window)
        window->button = this;
}

vesk_popup_button::~vesk_popup_button()
{
    // The back pointer is cleared before Destroy, so the window's destructor does not call
    // unlink_window on a button that is already gone.
    if (window) {
        window->button = nullptr;
        window->Destroy();
    }
}

void vesk_popup_button::send(const std::string &line)
{
    if (host && host->send_command)
        host->send_command(line.c_str());
}

void vesk_popup_button::toggle_state()
{
    if (!window)
        return;
    if (window->IsShown()) {
        if (host && host->check_menu_item)
            host->check_menu_item(label, false);
        set_button_state(0);
        close_window();
    } else {
        if (host && host->check_menu_item)
            host->check_menu_item(label, true);
        set_button_state(1);
        send("qorinwindow open " + label);
        send(window->get_refresh_command());
        if (window->IsIconized())
            window->Iconize(false);
        window->Show();
        int X = 640, Y = 480;
        if (host && host->screen_size)
            host->screen_size(&X, &Y);
        wxPoint p = window->GetPosition();
        // With the 640 x 480 fallback, a 300 wide window at x = 600 lies past 640 - 150 = 490 and
        // is moved to x = 50.
        popup_bring_on_screen(&p.x, &p.y, window->GetSize().x, X, Y);
        window->Move(p);
    }
    if (host && host->focus_main)
        host->focus_main();
    // Handing the focus back may raise the main window; an opened window
    // floats above it (without a window manager nothing else keeps it there).
    if (window && window->IsShown())
        window->Raise();
}

void vesk_popup_button::close_window()
{
    send("qorinwindow close " + label);
    if (host && host->check_menu_item)
        host->check_menu_item(label, false);
    set_button_state(0);
    if (window)
        window->Hide();
}

void vesk_popup_button::change_window_font(vesk_font *font)
{
    if (window)
        window->change_font(font);
}

void vesk_popup_button::unlink_window(vesk_popup_window *w)
{
    if (window == w)
        window = nullptr;
}

// The press has already flipped the button; opening or closing the window
// sets its state for good.
void vesk_popup_button::clicked_handler(wxCommandEvent &) { toggle_state(); }
