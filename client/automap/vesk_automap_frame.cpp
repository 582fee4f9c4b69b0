/*
 * Sets up the black floating window and turns its close into a notice to the host, leaving the
 * window alive.
 */
#include "vesk_automap_frame.h"

vesk_automap_frame::vesk_automap_frame(wxWindow *parent, vesk_automap_host *host)
    : vesk_frame(parent, wxID_ANY, "Morvane Map", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxFRAME_FLOAT_ON_PARENT),
      host(host)
{
    SetBackgroundColour(*wxBLACK);
    Bind(wxEVT_CLOSE_WINDOW, &vesk_automap_frame::close_handler, this);
}

void vesk_automap_frame::close_handler(wxCloseEvent &event)
{
    // A forced close cannot be refused, so default handling destroys the window.
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    event.Veto();
    if (host)
        host->automap_closed();
}
