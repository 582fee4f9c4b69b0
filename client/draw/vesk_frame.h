#ifndef VESK_FRAME_H
#define VESK_FRAME_H

#include <wx/frame.h>

// Base of the client's top-level windows. Its window name is "vesk frame "
// followed by the title, which tells the frames apart when looking for them.
class vesk_frame : public wxFrame {
public:
    vesk_frame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos = wxDefaultPosition,
               const wxSize &size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);
};

#endif
