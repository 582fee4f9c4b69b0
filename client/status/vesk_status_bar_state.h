#ifndef VESK_STATUS_BAR_STATE_H
#define VESK_STATUS_BAR_STATE_H

// What the status bar shows besides the sky: the averaged ping, the time of
// day text and the five condition icons. No toolkit here.
//
// "icons" payload: up to five characters, one per icon in order (not
// wielding, asleep, burning hands, shocking grasp, sickening touch); "1"
// shows the icon, anything else (or a missing character) hides it.
//
// Pings: the round trip of each answered ping in milliseconds; the bar shows
// the integer mean of the last four.

#include <string>

enum {
    PING_SAMPLES = 4,
    STATUS_ICON_COUNT = 5,
};

class vesk_status_bar_state {
public:
    int ping_samples[PING_SAMPLES] = {0, 0, 0, 0};
    int ping_count = 0;
    int ping_next = 0;
    int ping_average = 0;

    std::string time_text;
    int icon_flags[STATUS_ICON_COUNT] = {0, 0, 0, 0, 0};

    void record_ping_time(int ms);
    // Null clears all five.
    void update_icons(const char *text);
    void reset();
    // The ping as the bar writes it ("%5d ms"); empty before the first.
    std::string ping_text() const;
};

#endif
