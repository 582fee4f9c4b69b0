#ifndef VESK_AUTOMAP_FRAME_H
#define VESK_AUTOMAP_FRAME_H

#include "vesk_automap_host.h"
#include "vesk_frame.h"

// The floating window "Morvane Map" that holds the automap pane when it is
// not docked. It lives for the whole run: its close box switches the automap
// off instead of destroying it.
class vesk_automap_frame : public vesk_frame {
public:
    vesk_automap_frame(wxWindow *parent, vesk_automap_host *host);
    void close_handler(wxCloseEvent &event);

private:
    vesk_automap_host *host;
};

#endif
