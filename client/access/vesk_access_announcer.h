#ifndef VESK_ACCESS_ANNOUNCER_H
#define VESK_ACCESS_ANNOUNCER_H

// Speaks a text through the screen reader, on one pane's accessible object,
// in the two ways screen readers listen to:
//   - the ATK "announcement" signal on the pane's own accessible (AT-SPI
//     object:announcement; Orca 45.2 and later speak it whatever has focus);
//   - a child of role ATK_ROLE_NOTIFICATION whose name becomes the text and
//     which then reports the state SHOWING (Orca 43, Debian 12's, speaks it).
// With nothing listening on the accessibility bus the toolkit's bridge sends
// nothing, so an announcement costs a few signal emissions.
//
// The notification children are a ring of eight: a screen reader reads the
// name of the child after the event arrives, so the child of one batch keeps
// its text while the next seven go out.

#include <string>

class wxWindow;

enum vesk_announce_mode {
    ANNOUNCE_OFF = 0,
    ANNOUNCE_SIGNAL = 1,        // "announcement"
    ANNOUNCE_NOTIFICATION = 2,  // notification child
    ANNOUNCE_BOTH = 3,
};

class vesk_access_announcer {
public:
    explicit vesk_access_announcer(wxWindow *pane);
    ~vesk_access_announcer();
    vesk_access_announcer(const vesk_access_announcer &) = delete;
    vesk_access_announcer &operator=(const vesk_access_announcer &) = delete;

    // text is UTF-8; mode is a vesk_announce_mode.
    void announce(const std::string &text, int mode);

private:
    enum { ring_size = 8 };
    wxWindow *pane;
    void *ring[ring_size] = {};  // AtkObject *, made when first needed
    int next = 0;
};

#endif
