/*
 * Keeps the values the status bar prints: a ring of recent pings with their mean, the time text
 * and the icon flags.
 */
#include "vesk_status_bar_state.h"

#include <cstdio>

void vesk_status_bar_state::record_ping_time(int ms)
{
    // Once full, the oldest sample is overwritten: 100, 200, 300, 400 average 250, and a following
    // 500 replaces the 100 for 350.
    ping_samples[ping_next] = ms;
    ping_next = (ping_next + 1) % PING_SAMPLES;
    if (ping_count < PING_SAMPLES)
        ping_count++;
    long long sum = 0;  // four samples of any size cannot overflow this
    for (int i = 0; i < ping_count; i++)
        sum += ping_samples[i];
    ping_average = (int)(sum / ping_count);
}

void vesk_status_bar_state::update_icons(const char *text)
{
    bool ended = text == nullptr;
    for (int i = 0; i < STATUS_ICON_COUNT; i++) {
        // Once the end is seen, text is not read again: "11" sets two flags and clears three.
        if (!ended && text[i] == '\0')
            ended = true;
        icon_flags[i] = !ended && text[i] == '1';
    }
}

void vesk_status_bar_state::reset()
{
    ping_count = 0;
    ping_next = 0;
    ping_average = 0;
    for (int &s : ping_samples)
        s = 0;
    time_text.clear();
    update_icons(nullptr);
}

std::string vesk_status_bar_state::ping_text() const
{
    if (ping_count == 0)
        return std::string();
    char text[32];
    snprintf(text, sizeof text, "%5d ms", ping_average);
    return text;
}
