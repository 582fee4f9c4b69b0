#ifndef VESK_THEME_H
#define VESK_THEME_H

#include "vesk_color.h"

// The client's colour themes. A button theme is an array of 26 colours that
// every client-drawn pane refers to by index:
//   0, 1    frame colours (pane borders and separator lines)
//   2..25   eight triples (edge, face, text); triple n is 3n - 1, 3n, 3n + 1:
//           1 normal highlighted, 2 its hover, 3 normal not highlighted,
//           4 its hover, 5 pressed push button (and its hover), 6 pressed
//           toggle button, 7 its hover, 8 disabled.
// A background theme holds the three colours of the main window's background
// patterns. Both kinds are built once (initialize_themes) and never freed;
// the settings pick the current ones by their code (0 yellow, 1 blue, 2 red,
// 40 brown, 50 ygreen, 60 green, 70 cyan, 80 purple, 90 grey; any other code
// is blue).
enum { VESK_THEME_COLORS = 26 };

// Indices of the button theme that the button images use.
enum vesk_theme_index {
    THEME_FRAME = 0,
    THEME_FRAME2 = 1,
    THEME_HIGHLIGHT_EDGE = 2, THEME_HIGHLIGHT_FACE = 3, THEME_HIGHLIGHT_TEXT = 4,
    THEME_HIGHLIGHT_HOVER_EDGE = 5, THEME_HIGHLIGHT_HOVER_FACE = 6, THEME_HIGHLIGHT_HOVER_TEXT = 7,
    THEME_NORMAL_EDGE = 8, THEME_NORMAL_FACE = 9, THEME_NORMAL_TEXT = 10,
    THEME_NORMAL_HOVER_EDGE = 11, THEME_NORMAL_HOVER_FACE = 12, THEME_NORMAL_HOVER_TEXT = 13,
    THEME_PUSHED_EDGE = 14, THEME_PUSHED_FACE = 15, THEME_PUSHED_TEXT = 16,
    THEME_TOGGLED_EDGE = 17, THEME_TOGGLED_FACE = 18, THEME_TOGGLED_TEXT = 19,
    THEME_TOGGLED_HOVER_EDGE = 20, THEME_TOGGLED_HOVER_FACE = 21, THEME_TOGGLED_HOVER_TEXT = 22,
    THEME_DISABLED_EDGE = 23, THEME_DISABLED_FACE = 24, THEME_DISABLED_TEXT = 25,
};

struct vesk_background_theme {
    vesk_color color1; // bright
    vesk_color color2; // middle
    vesk_color color3; // dark
};

// The themes in use: null until reset_theme first runs.
extern const vesk_color *current_button_theme;
extern const vesk_background_theme *current_background_theme;

// The nine button themes and nine background themes, filled by initialize_themes.
extern const vesk_color *theme_buttons_yellow, *theme_buttons_blue, *theme_buttons_red,
    *theme_buttons_brown, *theme_buttons_ygreen, *theme_buttons_green, *theme_buttons_cyan,
    *theme_buttons_purple, *theme_buttons_grey;
extern const vesk_background_theme *theme_background_yellow, *theme_background_blue,
    *theme_background_red, *theme_background_brown, *theme_background_ygreen,
    *theme_background_green, *theme_background_cyan, *theme_background_purple,
    *theme_background_grey;

void theme_setup_buttons_red();
void theme_setup_buttons_brown();
void theme_setup_buttons_yellow();
void theme_setup_buttons_ygreen();
void theme_setup_buttons_green();
void theme_setup_buttons_cyan();
void theme_setup_buttons_blue();
void theme_setup_buttons_purple();
void theme_setup_buttons_grey();
void theme_setup_backgrounds();

// Builds all eighteen themes; a second call changes nothing.
void initialize_themes();

// The theme a settings code selects (blue for 1 and every unlisted code).
// Both build the themes first when needed.
const vesk_color *button_theme_for_code(int code);
const vesk_background_theme *background_theme_for_code(int code);

// Make the theme of the given settings code current.
void switch_button_theme(int button_theme_code);
void switch_background_theme(int background_color_code);
// Both, background first (the main window passes the two settings).
void reset_theme(int button_theme_code, int background_color_code);

// Colour k (0..25) of the current button theme; the blue theme while none has
// been made current yet, so panes built before start-up finished (and in
// tests) never meet a null theme. k outside 0..25 gives colour 0.
const vesk_color &theme_color(int k);
// The current background theme, or blue while none is current.
const vesk_background_theme &background_theme();

#endif
