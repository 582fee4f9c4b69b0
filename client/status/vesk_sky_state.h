#ifndef VESK_SKY_STATE_H
#define VESK_SKY_STATE_H

// The sky the status bar shows, from the server's "skystate" tag, and the
// colours of the sky picture by time of day. No toolkit here.
//
// Payload:  FLAGS VALUE MINUTES[ TIME TEXT]
//
//   FLAGS    three characters c0 c1 c2, "0" or "1" each: outdoors, sky
//            visible, overcast. c0 other than "0"/"1" clears all three; c1
//            other than "0"/"1" clears the last two.
//   VALUE    integer, kept but not drawn
//   MINUTES  integer, minute of the game day (0..1439)
//   TEXT     the rest of the line: the time of day as the player reads it
//
// A message whose VALUE or MINUTES is not an integer is ignored as a whole.

#include <string>

enum {
    SKY_MINUTES_PER_DAY = 1440,
    SKY_TIME_TEXT_MAX = 7999,
};

struct vesk_sky_state {
    int outdoors = 0;
    int sky_visible = 0;
    int overcast = 0;
    int sky_value = 0;
    int time_minutes = 0;
};

// Returns 1 and fills *state and *time_text when the message reads; 0 (and
// nothing written) when it is to be ignored.
int parse_skystate(const char *text, vesk_sky_state *state, std::string *time_text);

// The sky bar's tooltip for a state.
const char *sky_tooltip(const vesk_sky_state &state);

// The minute of the day the picture is drawn for: time_minutes brought into
// 0..1439 (the server's day wraps; a value outside it is taken modulo a day).
int sky_draw_minutes(int time_minutes);

struct vesk_sky_colours {
    int r = 0, g = 0, b = 0;  // the sky
    int star_level = 0;       // S: how bright the stars are (0: none)
};

// Sky colour and star level at minute t (0..1439) with full level B (255
// for a clear sky seen from outdoors, 208 when dimmed).
vesk_sky_colours sky_colours_at(int t, int level);

// The strength of the sunrise glow at t (330..479) or of the sunset glow
// (1050..1229), 0..255; -1 outside those times.
int sunrise_glow(int t);
int sunset_glow(int t);

#endif
