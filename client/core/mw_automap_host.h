#ifndef MW_AUTOMAP_HOST_H
#define MW_AUTOMAP_HOST_H

#include "vesk_automap_host.h"

// The main window as the automap panes see it.
class mw_automap_host : public vesk_automap_host {
public:
    int automap_logged_in() override;
    void automap_command(const char *line) override;
    void automap_focus_back(wxWindow *window) override;
    void automap_closed() override;
    vesk_color automap_border_color() override;
};

#endif
