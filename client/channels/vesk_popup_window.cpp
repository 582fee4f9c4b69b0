/*
 * Holds one text display inside a floating frame and keeps it fitted to the frame's client area.
 * Sizes given in characters are turned into pixels from the display's font, and a size event leads
 * back to resize. Closing goes through the attached button when there is one, so that the menu
 * mark and the server follow.
 */
#include "vesk_popup_window.h"

#include <algorithm>

#include <wx/gdicmn.h>

#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_popup_button.h"
#include "vesk_popup_rules.h"
#include "vesk_textctrl.h"
#include "vesk_window_create.h"

vesk_popup_window::vesk_popup_window(wxWindow *parent, const wxString &title)
    : vesk_frame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT)
{
    SetName("popup window " + title);
    SetBackgroundColour(*wxBLACK);
    display = new vesk_ansi_display(this, wxID_ANY, "popup window " + title + " display");
    display->set_initial_font(global_font);
    Bind(wxEVT_CLOSE_WINDOW, &vesk_popup_window::OnClose, this);
    Bind(wxEVT_SIZE, &vesk_popup_window::OnSize, this);
}

vesk_popup_window::~vesk_popup_window()
{
    // A window destroyed before its button clears the button's pointer, which would otherwise
    // dangle.
    if (button)
        button->unlink_window(this);
}

void vesk_popup_window::set_text_size(int columns, int rows)
{
    int cw = 1, lh = 1;
    display->get_textctrl()->get_character_pixel_sizes(&cw, &lh);
    int w = 0, h = 0;
    const wxRect screen = wxGetClientDisplayRect();
    // 80 x 24 characters of 8 x 16 pixels give 640 wide and 24 * 16 + 8 = 392 high, if the screen
    // allows it.
    popup_client_size(columns, rows, std::max(cw, 1), std::max(lh, 1), screen.width, screen.height, &w, &h);
    SetClientSize(w, h);
    resize();
}

void vesk_popup_window::set_refresh_command(const std::string &text)
{
    refresh_command = text.substr(0, VESK_POPUP_REFRESH_MAX);
}

void vesk_popup_window::close_handler()
{
    if (button)
        button->close_window();
    else
        Hide();
}

void vesk_popup_window::resize()
{
    const wxSize s = GetClientSize();
    display->SetSize(0, 0, std::max(s.x, 1), std::max(s.y, 24));
}

void vesk_popup_window::change_font(vesk_font *font) { display->change_font(font); }

void vesk_popup_window::OnClose(wxCloseEvent &event)
{
    if (event.CanVeto()) {
        // The veto keeps the window alive, since closing only hides it and it can be opened again.
        event.Veto();
        close_handler();
        return;
    }
    // The toolkit is tearing the windows down (end of the program).
    Destroy();
}

void vesk_popup_window::OnSize(wxSizeEvent &) { resize(); }
