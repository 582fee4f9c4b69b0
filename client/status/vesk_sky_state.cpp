/*
 * Turns the server's sky message into a state and a time text, and maps a minute of the day to sky
 * colours, star level and glow strengths. The colour and glow functions expect a minute already
 * brought into range by sky_draw_minutes.
 */
#include "vesk_sky_state.h"

#include "util.h"

int parse_skystate(const char *text, vesk_sky_state *state, std::string *time_text)
{
    if (!text || !state || !time_text)
        return 0;
    while (is_blank(*text))
        text++;
    const char *value_word = next_arg(text);
    int value, minutes;
    if (!is_int(value_word, &value))
        return 0;
    const char *minutes_word = next_arg(value_word);
    if (!is_int(minutes_word, &minutes))
        return 0;

    // Starts all zero, so flags that do not read stay off. The caller's objects are written only
    // after both numbers have read.
    vesk_sky_state s;
    const char c0 = text[0];
    if (c0 == '0' || c0 == '1') {
        s.outdoors = c0 == '1';
        const char c1 = text[1];
        if (c1 == '0' || c1 == '1') {
            s.sky_visible = c1 == '1';
            s.overcast = text[2] == '1';
        }
    }
    s.sky_value = value;
    s.time_minutes = minutes;

    // The time text: after the third word and the spaces after it, to the
    // end of the line.
    const char *p = minutes_word;
    while (*p && !is_blank(*p))
        p++;
    // Only spaces and tabs are skipped, so a newline right after the minutes leaves the time text
    // empty.
    while (*p == ' ' || *p == '\t')
        p++;
    time_text->clear();
    while (*p && *p != '\n' && time_text->size() < SKY_TIME_TEXT_MAX)
        time_text->push_back(*p++);
    *state = s;
    return 1;
}

const char *sky_tooltip(const vesk_sky_state &state)
{
    if (!state.sky_visible)
        return "You can't see the sky from here.";
    if (state.overcast)
        return state.outdoors ? "It is cloudy and overcast." : "You can see the overcast sky from here.";
    return state.outdoors ? "The sky is clear." : "You can see the clear sky from here.";
}

int sky_draw_minutes(int time_minutes)
{
    // The remainder keeps the sign of time_minutes: -30 stays -30 and becomes 1410 below.
    int t = time_minutes % SKY_MINUTES_PER_DAY;
    return t < 0 ? t + SKY_MINUTES_PER_DAY : t;
}

vesk_sky_colours sky_colours_at(int t, int level)
{
    vesk_sky_colours c;
    const int B = level;
    // -1 means neither dawn nor dusk, because 0 is a real step, the first minute of dawn.
    int k = -1;
    if (t >= 360 && t <= 434)
        k = t - 360;         // dawn
    else if (t >= 1125 && t <= 1199)
        k = 1200 - t;        // dusk
    if (k >= 0) {
        // At t = 400 and level 255, k is 40 and v 136: colour (45, 90, 136), stars 119. At k = 75
        // the result equals the day colour, so dusk starts without a jump.
        const int v = k * B / 75;
        c.r = k * B / 225;
        c.g = 2 * v / 3;
        c.b = v;
        c.star_level = B - v;
    } else if (t >= 435 && t <= 1124) {
        c.r = B / 3;
        c.g = 2 * B / 3;
        c.b = B;
        c.star_level = 0;
    } else {
        c.star_level = B;    // night
    }
    return c;
}

// v rises to 255 at the middle of the glow and falls again.
static int mirrored(int v) { return v > 255 ? 510 - v : v; }

int sunrise_glow(int t)
{
    if (t < 330 || t > 479)
        return -1;
    // Minute 330 gives 0, 405 gives the peak 255 and 479 gives 4.
    return mirrored((t - 330) * 510 / 150);
}

int sunset_glow(int t)
{
    if (t < 1050 || t > 1229)
        return -1;
    return mirrored((1230 - t) * 510 / 180);
}
