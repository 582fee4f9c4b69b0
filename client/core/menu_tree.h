#ifndef MENU_TREE_H
#define MENU_TREE_H

// The main window's menu bar as data: every menu, its items in order with
// their command ids, labels and kinds, and the tables the handlers look
// things up in (theme codes, text palettes, web pages). No toolkit here; the
// main window's menus (menus.h) build the toolkit's menus from it.
//
// Labels carry their mnemonic after "&" and never an accelerator: the
// keyboard shortcuts belong to the input line.

#include <cstddef>

enum vesk_menu_kind {
    MENU_ITEM_NORMAL,
    MENU_ITEM_CHECK,
    MENU_ITEM_RADIO,      // consecutive radio items of one submenu form a group
    MENU_ITEM_DISABLED,   // a normal item shown greyed
    MENU_ITEM_SEPARATOR,
    MENU_ITEM_SUBMENU,    // opens a submenu: the items up to MENU_ITEM_END
    MENU_ITEM_END,
};

struct vesk_menu_item_def {
    int id;               // 0 for separators, submenus and their ends
    const char *label;
    vesk_menu_kind kind;
};

struct vesk_menu_def {
    const char *title;
    const vesk_menu_item_def *items;
    size_t count;
};

// Command ids of the items whose handlers the code names.
enum {
    MENU_CONNECT = 12345,
    MENU_DISCONNECT = 12346,
    MENU_SAVE_LOGFILE = 12347,
    MENU_EXIT = 12348,
    MENU_CLEAR_SCROLLBACK = 12349,
    MENU_LAYOUT_FIRST = 12350,          // 12350..12352
    MENU_STATUS_BAR = 12357,
    MENU_SKY_BAR = 12358,
    MENU_HP_BAR = 12359,
    MENU_EXP_BAR = 12360,
    MENU_ENEMY_HP_BAR = 12361,
    MENU_GROUP_OFF = 12362,
    MENU_GROUP_HORIZONTAL = 12363,
    MENU_GROUP_VERTICAL = 12364,
    MENU_COMPACT_FONT = 12375,
    MENU_ENABLE_SOUNDS = 12376,
    MENU_DEFAULT_PREFS = 12377,
    MENU_BACKGROUND_COLOR_FIRST = 12378, // 12378..12386
    MENU_BUTTON_COLOR_FIRST = 12387,     // 12387..12395
    MENU_BACKGROUND_STYLE_FIRST = 12396, // 12396..12400
    MENU_DEFAULT_THEME = 12401,
    MENU_FONT_COLORS_FIRST = 12402,      // 12402..12405
    MENU_BIGGER_FONT = 12406,
    MENU_SMALLER_FONT = 12407,
    MENU_CHANGE_FONT = 12408,
    MENU_CHANGE_BUTTON_FONT = 12409,
    MENU_AUTOMAP = 12410,
    MENU_DOCKED_MAP = 12411,
    MENU_BIG_MAP = 12412,
    MENU_MEDIUM_MAP = 12413,
    MENU_SMALL_MAP = 12414,
    MENU_INCREASE_MAP = 12415,
    MENU_DECREASE_MAP = 12416,
    MENU_KEYBOARD_HELP = 12417,
    MENU_BASIC_COMMANDS = 12418,
    MENU_MORE_COMMANDS = 12419,
    MENU_ABOUT = 12434,
    MENU_CHECK_UPDATES = 12435,
    MENU_NOT_CONNECTED = 12462,
    // Not in the table: the menus add it to "&File" after "C&lear
    // Scrollback" (beyond the numbered items, the popups' and timers' ids).
    MENU_FIND = 12467,
    // Not in the table either: "&Preferences" gets it after "Locking Scrollback".
    MENU_SPLIT_VIEW = 12468,
    MENU_FIRST_ID = 12345,
    MENU_LAST_ID = 12445,
};

// The menus of the bar, left to right, without "&Vote" (built from the
// voting table, see vote.h).
const vesk_menu_def *menu_bar_table(size_t *count);

// Colour themes: the nine codes in the order of the colour submenus ("Red",
// "Brown", "Yellow", "YGreen", "Green", "Cyan", "Blue", "Purple", "Grey").
// The position of code in that order, or -1 for any other code.
int theme_code_position(int code);
// The code at a position 0..8, or -1.
int theme_code_at(int position);

// "Font Colors" items are "Default", "ZMud Font Colors", "GMud Font Colors",
// "Bright Font Colors"; the setting is 0 default, 1 bright, 2 ZMud, 3 GMud.
// Position of a setting in the submenu (0..3; -1 for other values), and back.
int font_colors_position(int setting);
int font_colors_at(int position);
// "default", "bright", "ZMud-style" or "GMud-style"; "default" for others.
const char *font_colors_name(int setting);

// "Group Display" items are "Off", "Vertical", "Horizontal" with the ids
// 12362, 12364, 12363 for the settings 0, 1, 2: the id of a setting (0 for
// others), and the setting of an id (-1 for others).
int group_display_item_id(int setting);
int group_display_setting_of(int id);

// A page the menus open in the browser.
struct vesk_web_link {
    int id;
    bool info_server;     // the information server (port 8080), else the web site (port 80)
    const char *path;     // path and query, starting with "/"
    const char *message;  // shown once the browser opened
};

// The web page of a menu id, or null.
const vesk_web_link *web_link_for_id(int id);

// The page's address: "http://HOST" + (":PORT" unless the port is 80) + path,
// into out (size bytes, cut to fit).
void web_link_address(const vesk_web_link &link, const char *host, int port, char *out, size_t size);

#endif
