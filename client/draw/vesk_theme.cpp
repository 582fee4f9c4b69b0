/*
 * Keeps the client's colour tables and gives out pointers and references into them, either by
 * settings code or through whichever theme is current. Each setup function publishes the address
 * of constant data local to it in a global pointer. The lookups by code run the whole setup on
 * demand, and the switch functions store what a lookup returns as the current theme. Drawing code
 * then reads through theme_color and background_theme, which fall back to blue while nothing is
 * current. Nothing is allocated, so a pointer handed out stays valid after a switch.
 */
#include "vesk_theme.h"

// Both start as constant-initialised nulls, so even a static constructor in another source file
// can call theme_color and get the blue fallback.
const vesk_color *current_button_theme = nullptr;
const vesk_background_theme *current_background_theme = nullptr;

// Null until the setup functions run. Going through button_theme_for_code guarantees that they
// have run; reading one of these directly does not.
const vesk_color *theme_buttons_yellow = nullptr, *theme_buttons_blue = nullptr, *theme_buttons_red = nullptr,
                 *theme_buttons_brown = nullptr, *theme_buttons_ygreen = nullptr, *theme_buttons_green = nullptr,
                 *theme_buttons_cyan = nullptr, *theme_buttons_purple = nullptr, *theme_buttons_grey = nullptr;
const vesk_background_theme *theme_background_yellow = nullptr, *theme_background_blue = nullptr,
                            *theme_background_red = nullptr, *theme_background_brown = nullptr,
                            *theme_background_ygreen = nullptr, *theme_background_green = nullptr,
                            *theme_background_cyan = nullptr, *theme_background_purple = nullptr,
                            *theme_background_grey = nullptr;

namespace {

// Two pointers stand for all eighteen. That is enough because initialize_themes fills the button
// tables first and the backgrounds in its last step, so a full run leaves both set.
bool themes_built()
{
    return theme_buttons_blue && theme_background_blue;
}

} // namespace

// The tables are constant data that the theme pointers refer to. Rows: the
// two frame colours, then triples 1..8 (edge, face, text).
void theme_setup_buttons_red()
{
    // Static because theme_buttons_red keeps pointing here after the call returns. Position alone
    // gives an entry its index: triple 1 has its text at 3 * 1 + 1 = 4, white here, and triple 8
    // its edge at 3 * 8 - 1 = 23, {48, 48, 48}. Inserting or dropping an entry in the middle
    // shifts the role of every later one.
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {192, 0, 0}, {192, 0, 0},
        {255, 192, 0}, {80, 0, 0}, {255, 255, 255},
        {96, 96, 96}, {64, 0, 0}, {255, 255, 255},
        {128, 96, 0}, {48, 0, 0}, {255, 255, 255},
        {128, 128, 128}, {64, 0, 0}, {255, 255, 255},
        {64, 64, 64}, {48, 0, 0}, {192, 192, 192},
        {128, 128, 128}, {48, 0, 0}, {255, 255, 255},
        {96, 96, 96}, {32, 0, 0}, {255, 255, 255},
        {48, 48, 48}, {32, 0, 0}, {96, 96, 96},
    };
    theme_buttons_red = colors;
}

void theme_setup_buttons_brown()
{
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {160, 96, 64}, {160, 96, 64},
        {160, 96, 64}, {80, 48, 32}, {255, 255, 255},
        {96, 96, 96}, {64, 48, 32}, {255, 255, 255},
        {128, 96, 64}, {48, 32, 16}, {255, 255, 255},
        {128, 128, 128}, {64, 48, 32}, {255, 255, 255},
        {64, 64, 64}, {48, 32, 16}, {192, 192, 192},
        {128, 128, 128}, {48, 32, 16}, {255, 255, 255},
        {96, 96, 96}, {32, 24, 16}, {255, 255, 255},
        {48, 48, 48}, {32, 24, 16}, {96, 96, 96},
    };
    theme_buttons_brown = colors;
}

void theme_setup_buttons_yellow()
{
    // The faces are neutral greys, unlike those of the other coloured tables, so the yellow shows
    // only in the frame and edge entries.
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {192, 192, 0}, {192, 192, 0},
        {255, 255, 0}, {96, 96, 96}, {255, 255, 255},
        {192, 192, 0}, {64, 64, 64}, {255, 255, 255},
        {192, 192, 0}, {48, 48, 48}, {255, 255, 255},
        {255, 255, 0}, {64, 64, 64}, {255, 255, 255},
        {128, 128, 0}, {48, 48, 48}, {192, 192, 192},
        {255, 255, 0}, {48, 48, 48}, {255, 255, 255},
        {192, 192, 0}, {32, 32, 32}, {255, 255, 255},
        {96, 96, 48}, {32, 32, 32}, {96, 96, 96},
    };
    theme_buttons_yellow = colors;
}

void theme_setup_buttons_ygreen()
{
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {144, 192, 0}, {144, 192, 0},
        {192, 255, 0}, {72, 96, 0}, {255, 255, 255},
        {144, 192, 0}, {48, 64, 0}, {255, 255, 255},
        {144, 192, 0}, {32, 48, 0}, {255, 255, 255},
        {192, 255, 0}, {48, 64, 0}, {255, 255, 255},
        {96, 128, 0}, {32, 48, 0}, {192, 192, 192},
        {192, 255, 0}, {32, 48, 0}, {255, 255, 255},
        {144, 192, 0}, {16, 32, 0}, {255, 255, 255},
        {72, 96, 48}, {16, 32, 0}, {96, 96, 96},
    };
    theme_buttons_ygreen = colors;
}

void theme_setup_buttons_green()
{
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {0, 192, 0}, {0, 192, 0},
        {128, 255, 128}, {0, 80, 0}, {255, 255, 255},
        {48, 96, 48}, {0, 64, 0}, {255, 255, 255},
        {0, 128, 0}, {0, 48, 0}, {255, 255, 255},
        {64, 128, 64}, {0, 64, 0}, {255, 255, 255},
        {32, 64, 32}, {0, 48, 0}, {192, 192, 192},
        {64, 128, 64}, {0, 48, 0}, {255, 255, 255},
        {48, 96, 48}, {0, 32, 0}, {255, 255, 255},
        {24, 48, 24}, {0, 32, 0}, {96, 96, 96},
    };
    theme_buttons_green = colors;
}

void theme_setup_buttons_cyan()
{
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {48, 144, 192}, {48, 144, 192},
        {64, 192, 255}, {0, 64, 80}, {255, 255, 255},
        {48, 144, 192}, {0, 48, 64}, {255, 255, 255},
        {32, 96, 128}, {0, 32, 48}, {255, 255, 255},
        {64, 192, 255}, {0, 48, 64}, {255, 255, 255},
        {0, 96, 128}, {0, 32, 48}, {192, 192, 192},
        {0, 192, 255}, {0, 32, 48}, {255, 255, 255},
        {0, 144, 192}, {0, 24, 32}, {255, 255, 255},
        {24, 72, 96}, {0, 24, 32}, {96, 96, 96},
    };
    theme_buttons_cyan = colors;
}

void theme_setup_buttons_blue()
{
    // Also the table for unlisted codes and for drawing before any theme is current. Its text is
    // yellow where the other tables have white; the pressed push button and disabled texts are the
    // same greys as elsewhere.
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {48, 48, 192}, {48, 48, 192},
        {64, 64, 255}, {0, 0, 80}, {255, 255, 0},
        {48, 48, 192}, {0, 0, 64}, {255, 255, 0},
        {32, 32, 128}, {0, 0, 48}, {255, 255, 0},
        {64, 64, 255}, {0, 0, 64}, {255, 255, 0},
        {0, 0, 128}, {0, 0, 48}, {192, 192, 192},
        {0, 0, 255}, {0, 0, 48}, {255, 255, 0},
        {0, 0, 192}, {0, 0, 32}, {255, 255, 0},
        {24, 24, 96}, {0, 0, 32}, {96, 96, 96},
    };
    theme_buttons_blue = colors;
}

void theme_setup_buttons_purple()
{
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {192, 96, 192}, {192, 96, 192},
        {255, 192, 255}, {80, 0, 80}, {255, 255, 255},
        {96, 48, 96}, {64, 0, 64}, {255, 255, 255},
        {128, 64, 128}, {48, 0, 48}, {255, 255, 255},
        {128, 64, 128}, {64, 0, 64}, {255, 255, 255},
        {64, 32, 64}, {48, 0, 48}, {192, 192, 192},
        {128, 64, 128}, {48, 0, 48}, {255, 255, 255},
        {96, 48, 96}, {32, 0, 32}, {255, 255, 255},
        {48, 24, 48}, {32, 0, 32}, {96, 96, 96},
    };
    theme_buttons_purple = colors;
}

void theme_setup_buttons_grey()
{
    // The pressed face (index 15) is darker than the normal face (index 9), 32 against 48. In the
    // other eight tables those two are equal and a press changes just the edge and text, so
    // drawing code cannot count on either pattern.
    static const vesk_color colors[VESK_THEME_COLORS] = {
        {192, 192, 192}, {192, 192, 192},
        {192, 192, 192}, {80, 80, 80}, {255, 255, 255},
        {128, 128, 128}, {64, 64, 64}, {255, 255, 255},
        {96, 96, 96}, {48, 48, 48}, {255, 255, 255},
        {128, 128, 128}, {64, 64, 64}, {255, 255, 255},
        {64, 64, 64}, {32, 32, 32}, {192, 192, 192},
        {128, 128, 128}, {48, 48, 48}, {255, 255, 255},
        {96, 96, 96}, {32, 32, 32}, {255, 255, 255},
        {64, 64, 64}, {32, 32, 32}, {96, 96, 96},
    };
    theme_buttons_grey = colors;
}

void theme_setup_backgrounds()
{
    // bright, middle, dark
    static const vesk_background_theme yellow = {{80, 80, 0}, {56, 56, 0}, {32, 32, 0}};
    static const vesk_background_theme blue = {{0, 0, 96}, {0, 0, 64}, {0, 0, 32}};
    static const vesk_background_theme red = {{80, 0, 0}, {56, 0, 0}, {32, 0, 0}};
    static const vesk_background_theme brown = {{80, 32, 16}, {56, 24, 16}, {32, 16, 8}};
    static const vesk_background_theme ygreen = {{48, 80, 0}, {32, 56, 0}, {16, 32, 0}};
    static const vesk_background_theme green = {{0, 80, 0}, {0, 48, 0}, {0, 32, 0}};
    static const vesk_background_theme cyan = {{0, 56, 80}, {0, 40, 64}, {0, 24, 48}};
    static const vesk_background_theme purple = {{80, 0, 80}, {56, 0, 56}, {32, 0, 32}};
    static const vesk_background_theme grey = {{64, 64, 64}, {32, 32, 32}, {16, 16, 16}};
    // The statics are initialised once, so a repeated call stores the same nine addresses and
    // pointers taken earlier remain good.
    theme_background_yellow = &yellow;
    theme_background_blue = &blue;
    theme_background_red = &red;
    theme_background_brown = &brown;
    theme_background_ygreen = &ygreen;
    theme_background_green = &green;
    theme_background_cyan = &cyan;
    theme_background_purple = &purple;
    theme_background_grey = &grey;
}

void initialize_themes()
{
    theme_setup_buttons_red();
    theme_setup_buttons_brown();
    theme_setup_buttons_yellow();
    theme_setup_buttons_ygreen();
    theme_setup_buttons_green();
    theme_setup_buttons_cyan();
    theme_setup_buttons_blue();
    theme_setup_buttons_purple();
    theme_setup_buttons_grey();
    // Has to stay last: themes_built takes a set blue background as the sign that the button
    // tables are in place too.
    theme_setup_backgrounds();
}

// Never returns null, since the build check comes before the pointers are read. Code 60 gives the
// green table, while 1, 3 and -5 all reach the default and give blue.
const vesk_color *button_theme_for_code(int code)
{
    if (!themes_built())
        initialize_themes();
    switch (code) {
    case 0: return theme_buttons_yellow;
    case 2: return theme_buttons_red;
    case 40: return theme_buttons_brown;
    case 50: return theme_buttons_ygreen;
    case 60: return theme_buttons_green;
    case 70: return theme_buttons_cyan;
    case 80: return theme_buttons_purple;
    case 90: return theme_buttons_grey;
    default: return theme_buttons_blue;
    }
}

const vesk_background_theme *background_theme_for_code(int code)
{
    // Checked here as well so that either lookup may come first; whichever does builds both kinds.
    if (!themes_built())
        initialize_themes();
    switch (code) {
    case 0: return theme_background_yellow;
    case 2: return theme_background_red;
    case 40: return theme_background_brown;
    case 50: return theme_background_ygreen;
    case 60: return theme_background_green;
    case 70: return theme_background_cyan;
    case 80: return theme_background_purple;
    case 90: return theme_background_grey;
    default: return theme_background_blue;
    }
}

// Only moves the pointer and redraws nothing. Later theme_color calls see the new table, but
// images already rendered keep their old colours until they are rendered again.
void switch_button_theme(int button_theme_code)
{
    current_button_theme = button_theme_for_code(button_theme_code);
}

void switch_background_theme(int background_color_code)
{
    current_background_theme = background_theme_for_code(background_color_code);
}

// The codes are independent, so green buttons can go with a grey background. Both are plain ints
// and the button code comes first, so swapped arguments would still compile.
void reset_theme(int button_theme_code, int background_color_code)
{
    switch_background_theme(background_color_code);
    switch_button_theme(button_theme_code);
}

const vesk_color &theme_color(int k)
{
    // The fallback is not stored: current_button_theme stays null, and the lookup is repeated on
    // each call until a switch.
    const vesk_color *theme = current_button_theme ? current_button_theme : button_theme_for_code(1);
    // The theme is a bare pointer that carries no length, so this check is what keeps k = -1 or k
    // = 26 from reading outside the table.
    if (k < 0 || k >= VESK_THEME_COLORS)
        k = 0;
    // The reference points into the constant table itself. A caller that keeps it across a switch
    // still sees the old theme's colour, so fetch it again after a change.
    return theme[k];
}

const vesk_background_theme &background_theme()
{
    // Like theme_color, this leaves the current pointer null when it falls back.
    return current_background_theme ? *current_background_theme : *background_theme_for_code(1);
}
