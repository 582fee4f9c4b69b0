#ifndef VESK_WINDOW_CREATE_H
#define VESK_WINDOW_CREATE_H

#include <string>

// The "window_create" payload: five lines separated by line feeds.
//
//   NAME\n            key for "append", "divert", the menu and the placement
//   TITLE\n           caption of the window
//   COLUMNS ROWS\n    text size, two atoi numbers (missing or bad: 0)
//   REFRESH\n         command line sent whenever the window is opened
//   OPTIONS           blank-separated words: "noscroll", "nowrap", "menuonly"
//
// Each line is read up to the next line feed or the payload's end and cut at
// 7,999 characters. At least four line feeds must be present, so the option
// line may be empty or end the payload without a line feed. Unknown option
// words are ignored.
//
// The name only ever becomes a key: the placement record inside the
// character's configuration file and a menu label. It never names a file.

struct vesk_window_definition {
    std::string name;
    std::string title;
    int columns = 0;
    int rows = 0;
    std::string refresh_command;  // cut to VESK_POPUP_REFRESH_MAX characters
    bool noscroll = false;
    bool nowrap = false;
    bool menuonly = false;
};

enum {
    VESK_WINDOW_CREATE_LINE_MAX = 7999,
    VESK_POPUP_REFRESH_MAX = 400,
    // Text sizes beyond this many columns or rows are held to it: a window
    // of a million rows would ask the toolkit for a frame it cannot make.
    VESK_POPUP_TEXT_SIZE_MAX = 1000,
};

// Fills def from the payload (len bytes; a NUL ends it early). Returns false,
// leaving nothing defined, for a payload with fewer than four line feeds or
// with an empty name (a window nobody could name in "append" or the menu).
bool parse_window_create(const char *payload, int len, vesk_window_definition &def);

// A menu label that shows the name as it is: ampersands doubled (the toolkit
// reads one as a mnemonic mark) and control bytes shown as ".".
std::string popup_menu_label(const std::string &name);

#endif
