// The main window's own area behind the panes: the background bitmap in the
// chosen style, the game's logo with the web site's address in one corner,
// and the click on the logo that opens the web site.

#include "main.h"

#include <cstdio>

#include <wx/dcclient.h>

#include "images.h"
#include "qorinconfig.h"
#include "socket.h"
#include "vesk_bitmap.h"
#include "vesk_main_window.h"

namespace {

wxFont *background_small_font = nullptr;

// The web site's address as shown under the logo and opened by its click.
wxString web_site_text()
{
    return wxString(global_web_host, wxConvISO8859_1);
}

} // namespace

void vesk_mw::redraw_background(int force)
{
    wxSize s = GetClientSize();
    int w = s.x, h = s.y;
    if ((w == 0 || h == 0) && last_client_width > 0) {
        w = last_client_width;
        h = last_client_height;
    }
    background.redraw(w, h, QorinConfig::GetBackgroundStyle(), QorinConfig::GetBackgroundColor(), force);
}

// The background, then the logo and the address in the corner the layout
// leaves free: top left for "Left Bottom", bottom left for "Left Top",
// bottom right for "Embedded".
void vesk_mw::repaint_handler(wxPaintEvent &)
{
    wxPaintDC dc(this);
    if (!background.bitmap())
        return;
    dc.DrawBitmap(*background.bitmap(), 0, 0, false);

    if (!background_small_font)
        background_small_font = new wxFont(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, true);
    dc.SetFont(*background_small_font);
    dc.SetTextForeground(*wxWHITE);
    dc.SetTextBackground(*wxBLACK);

    const wxString text = web_site_text();
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(text, &tw, &th);
    const int lw = morvane_logo_bitmap ? morvane_logo_bitmap->GetWidth() : 0;
    const int lh = morvane_logo_bitmap ? morvane_logo_bitmap->GetHeight() : 0;
    const wxSize s = GetClientSize();
    const vesk_logo_placement p = place_logo(QorinConfig::GetLayout(), s.x, s.y, lw, lh, tw, th);
    logo_box = wxRect(p.box_x, p.box_y, p.box_w, p.box_h);
    if (morvane_logo_bitmap)
        dc.DrawBitmap(*morvane_logo_bitmap, p.logo_x, p.logo_y, true);
    dc.DrawText(text, p.text_x, p.text_y);
}

// Any mouse event with the left button held inside the logo box opens the
// web site (again for every such event while the button stays down). A
// click anywhere on the frame's own area would leave the keyboard with the
// frame, where typing goes nowhere: the input line gets it back.
void vesk_mw::mouse_event_handler(wxMouseEvent &event)
{
    event.Skip();
    if (event.ButtonDown() && input_window)
        CallAfter([this] { input_window->SetFocus(); });
    if (!event.LeftIsDown() && !event.LeftDown())
        return;
    const wxPoint p = event.GetPosition();
    if (p.x < logo_box.x || p.y < logo_box.y || p.x >= logo_box.x + logo_box.width ||
        p.y >= logo_box.y + logo_box.height)
        return;
    char url[CONNECT_ADDRESS_SIZE + 32];
    if (global_web_port == 80)
        snprintf(url, sizeof url, "http://%s/?qorin", global_web_host);
    else
        snprintf(url, sizeof url, "http://%s:%d/?qorin", global_web_host, global_web_port);
    if (http_fork(url)) {
        main_display->reset_colors();
        main_display->write("\n");
        main_display->write("\nOpening the main Morvane web page in your browser...");
        main_display->write("\n");
        main_display->refresh_text();
    }
}
