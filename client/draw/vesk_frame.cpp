/*
 * Passes its arguments on to wxFrame, adding a window name built from the title.
 */
#include "vesk_frame.h"

vesk_frame::vesk_frame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos,
                       const wxSize &size, long style)
    : wxFrame(parent, id, title, pos, size, style, "vesk frame " + title)
{
}
