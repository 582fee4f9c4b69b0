/*
 * Holds the menu bar as constant tables and translates between menu positions, item ids and stored
 * settings. Each menu is one flat array in which a submenu is the run of rows between a submenu
 * row and an end row, so row order is structure as well as appearance. Colour and font radio items
 * pair by position with parallel code arrays, while the group display goes through explicit
 * switches. Web items are looked up by id and turned into an address with the host and port the
 * caller passes.
 */
#include "menu_tree.h"

#include <cstdio>

namespace {

#define SEPARATOR {0, "", MENU_ITEM_SEPARATOR}
#define SUBMENU(label) {0, label, MENU_ITEM_SUBMENU}
// Closes the nearest SUBMENU above it; without this row the items that follow would still belong
// to the submenu.
#define END {0, "", MENU_ITEM_END}

const vesk_menu_item_def file_items[] = {
    {MENU_CONNECT, "&Connect", MENU_ITEM_NORMAL},
    {MENU_DISCONNECT, "&Disconnect", MENU_ITEM_NORMAL},
    SEPARATOR,
    {MENU_SAVE_LOGFILE, "&Save Logfile", MENU_ITEM_NORMAL},
    SEPARATOR,
    {MENU_CLEAR_SCROLLBACK, "C&lear Scrollback", MENU_ITEM_NORMAL},
    SEPARATOR,
    {MENU_EXIT, "E&xit", MENU_ITEM_NORMAL},
};

// The main window ticks a setting's item by searching the menus for its label, so the label of a
// check item has to agree with vesk_check_item_label. The group display rows are not in id order:
// Vertical is 12364 and stands before Horizontal, 12363, so their row position cannot be computed
// from the id.
const vesk_menu_item_def preferences_items[] = {
    SUBMENU("Layout"),
    {12350, "Embedded", MENU_ITEM_RADIO},
    {12351, "Left Top", MENU_ITEM_RADIO},
    {12352, "Left Bottom", MENU_ITEM_RADIO},
    END,
    SUBMENU("Group Display"),
    {12362, "Off", MENU_ITEM_RADIO},
    {12364, "Vertical", MENU_ITEM_RADIO},
    {12363, "Horizontal", MENU_ITEM_RADIO},
    END,
    {12357, "&Status Bar", MENU_ITEM_CHECK},
    {12358, "S&ky Bar", MENU_ITEM_CHECK},
    {12359, "HP Bar", MENU_ITEM_CHECK},
    {12361, "Enemy HP Bar", MENU_ITEM_CHECK},
    {12360, "E&xp Bar", MENU_ITEM_CHECK},
    {12367, "Show &Color Flash Events", MENU_ITEM_CHECK},
    SEPARATOR,
    {12365, "Tabbed &Channel Window", MENU_ITEM_CHECK},
    {12366, "D&uplicate Channel Sends in Main Window", MENU_ITEM_CHECK},
    SEPARATOR,
    {12353, "&Popup Buttons", MENU_ITEM_CHECK},
    {12356, "&Function Key Buttons", MENU_ITEM_CHECK},
    {12355, "&Direction Buttons", MENU_ITEM_CHECK},
    {12354, "&Hint Buttons", MENU_ITEM_CHECK},
    SEPARATOR,
    {12368, "Select &Last Command", MENU_ITEM_CHECK},
    {12370, "&Enable Local Echo", MENU_ITEM_CHECK},
    {12369, "Command Separator", MENU_ITEM_CHECK},
    {12371, "Move Using &Number Pad", MENU_ITEM_CHECK},
    SEPARATOR,
    {12372, "Main Scrollbar", MENU_ITEM_CHECK},
    {12373, "Locking Scrollback", MENU_ITEM_CHECK},
    {12374, "Enable URL Linking", MENU_ITEM_CHECK},
    SEPARATOR,
    {12376, "Enable Sounds", MENU_ITEM_CHECK},
    SEPARATOR,
    {12377, "Use Default Preferences", MENU_ITEM_NORMAL},
};

// Numbers nine radio items upward from first, in the same order as theme_codes. Green is offset 4,
// so it is 12391 among the button colours and 12382 among the background colours, and
// theme_codes[4] gives 60 for both. Reordering one list without the other would pair labels with
// wrong codes.
#define COLOR_RADIOS(first)                                                                        \
    {first + 0, "Red", MENU_ITEM_RADIO}, {first + 1, "Brown", MENU_ITEM_RADIO},                    \
        {first + 2, "Yellow", MENU_ITEM_RADIO}, {first + 3, "YGreen", MENU_ITEM_RADIO},            \
        {first + 4, "Green", MENU_ITEM_RADIO}, {first + 5, "Cyan", MENU_ITEM_RADIO},               \
        {first + 6, "Blue", MENU_ITEM_RADIO}, {first + 7, "Purple", MENU_ITEM_RADIO},              \
        {first + 8, "Grey", MENU_ITEM_RADIO}

const vesk_menu_item_def themes_items[] = {
    SUBMENU("Button Colors"),
    COLOR_RADIOS(MENU_BUTTON_COLOR_FIRST),
    END,
    SUBMENU("Background Colors"),
    COLOR_RADIOS(MENU_BACKGROUND_COLOR_FIRST),
    END,
    SUBMENU("Background Styles"),
    {12396, "None", MENU_ITEM_RADIO},
    {12397, "Solid", MENU_ITEM_RADIO},
    {12398, "Maze1", MENU_ITEM_RADIO},
    {12399, "Maze2", MENU_ITEM_RADIO},
    {12400, "Bubbles", MENU_ITEM_RADIO},
    END,
    {MENU_DEFAULT_THEME, "Default Color/Background", MENU_ITEM_NORMAL},
    SEPARATOR,
    SUBMENU("Font Colors"),
    {12402, "Default", MENU_ITEM_RADIO},
    {12403, "ZMud Font Colors", MENU_ITEM_RADIO},
    {12404, "GMud Font Colors", MENU_ITEM_RADIO},
    {12405, "Bright Font Colors", MENU_ITEM_RADIO},
    END,
    {MENU_BIGGER_FONT, "Bigger Font", MENU_ITEM_NORMAL},
    {MENU_SMALLER_FONT, "Smaller Font", MENU_ITEM_NORMAL},
    {MENU_COMPACT_FONT, "Compact Font", MENU_ITEM_CHECK},
    SEPARATOR,
    {MENU_CHANGE_FONT, "Change &Font", MENU_ITEM_NORMAL},
    {MENU_CHANGE_BUTTON_FONT, "Change &Button Font", MENU_ITEM_NORMAL},
};

// A single greyed row, which keeps the menu from being empty.
const vesk_menu_item_def windows_items[] = {
    {MENU_NOT_CONNECTED, "Not Connected", MENU_ITEM_DISABLED},
};

// Online Maps has the same id, 12424, as Maps in the info menu, so both lead to one row of
// web_links.
const vesk_menu_item_def maps_items[] = {
    {12424, "&Online Maps", MENU_ITEM_NORMAL},
    SEPARATOR,
    {MENU_AUTOMAP, "&Automap", MENU_ITEM_CHECK},
    {MENU_DOCKED_MAP, "Docked Map", MENU_ITEM_CHECK},
    SEPARATOR,
    {MENU_BIG_MAP, "Big Map", MENU_ITEM_NORMAL},
    {MENU_MEDIUM_MAP, "Medium Map", MENU_ITEM_NORMAL},
    {MENU_SMALL_MAP, "Small Map", MENU_ITEM_NORMAL},
    SEPARATOR,
    {MENU_INCREASE_MAP, "Increase Map Size", MENU_ITEM_NORMAL},
    {MENU_DECREASE_MAP, "Decrease Map Size", MENU_ITEM_NORMAL},
};

// Each id here has its row in web_links; an item added without one would get null from
// web_link_for_id.
const vesk_menu_item_def info_items[] = {
    {12420, "Morvane &Web Site", MENU_ITEM_NORMAL},
    {12421, "Player &Forums", MENU_ITEM_NORMAL},
    {12423, "&Help Search", MENU_ITEM_NORMAL},
    SEPARATOR,
    {12424, "&Maps", MENU_ITEM_NORMAL},
    {12427, "&Quests", MENU_ITEM_NORMAL},
    {12426, "S&pells and Skills", MENU_ITEM_NORMAL},
    {12425, "&Shops and Stores", MENU_ITEM_NORMAL},
    SEPARATOR,
    {12429, "Game &Rules", MENU_ITEM_NORMAL},
    {12430, "All &Commands", MENU_ITEM_NORMAL},
    {12431, "S&ocials", MENU_ITEM_NORMAL},
    {12432, "F.A.&Q.", MENU_ITEM_NORMAL},
    SEPARATOR,
    {12433, "Recent &Changes", MENU_ITEM_NORMAL},
};

const vesk_menu_item_def help_items[] = {
    {MENU_KEYBOARD_HELP, "&Keyboard Shortcuts", MENU_ITEM_NORMAL},
    {MENU_BASIC_COMMANDS, "&Basic Commands", MENU_ITEM_NORMAL},
    {MENU_MORE_COMMANDS, "&More Commands", MENU_ITEM_NORMAL},
    SEPARATOR,
    {MENU_CHECK_UPDATES, "&Check for Updates", MENU_ITEM_NORMAL},
    SEPARATOR,
    {MENU_ABOUT, "&About", MENU_ITEM_NORMAL},
};

// The items argument must be a real array, since sizeof on a pointer would give a wrong count. The
// count covers separator, submenu and end rows too, so it is not the number of commands.
#define MENU(title, items) {title, items, sizeof(items) / sizeof(items[0])}

const vesk_menu_def menus[] = {
    MENU("&File", file_items),       MENU("&Preferences", preferences_items),
    MENU("&Themes", themes_items),   MENU("&Windows", windows_items),
    MENU("&Maps", maps_items),       MENU("Online &Info", info_items),
    MENU("&Help", help_items),
};

// Indexed by position in the colour submenus, not by code: Red is position 0 with code 2, and Blue
// is position 6 with code 1.
const int theme_codes[9] = {2, 40, 0, 50, 60, 70, 1, 80, 90};
// Indexed by position in the font colour submenu. Bright comes last there but is setting 1, so
// position and setting differ for every entry except the default.
const int font_color_settings[4] = {0, 2, 3, 1};

// The row order does not matter, because lookup goes by id. The flag that picks the server is not
// read by web_link_address, so the caller has to choose the matching host and port from it.
const vesk_web_link web_links[] = {
    {12420, false, "/?qorin", "\nOpening the main Morvane web page in your browser..."},
    {12421, false, "/forum", "\nOpening the Morvane Player Forums in your browser..."},
    {12423, true, "/help", "\nOpening the help page search engine in your browser..."},
    {12424, false, "/maps?qorin", "\nOpening the Morvane Maps page in your web browser..."},
    {12427, false, "/quests?qorin", "\nOpening the Morvane Quest Guides in your web browser..."},
    {12426, true, "/spells", "\nOpening the Morvane Spells and Skills page in your web browser..."},
    {12425, true, "/shops", "\nOpening the Morvane Stores and Shops page in your web browser..."},
    {12429, true, "/rules", "\nOpening the Morvane Rules in your web browser..."},
    {12430, true, "/commands", "\nOpening the Morvane Command list in your web browser..."},
    {12431, true, "/socials", "\nOpening the Morvane Social list in your web browser..."},
    {12432, true, "/faq", "\nOpening the Morvane FAQ in your web browser..."},
    {12433, true, "/changes", "\nOpening the Morvane Changelog in your web browser..."},
};

} // namespace

// The table has static storage, so the caller must not free it; count may be null when the size is
// not wanted.
const vesk_menu_def *menu_bar_table(size_t *count)
{
    if (count)
        *count = sizeof(menus) / sizeof(menus[0]);
    return menus;
}

// Failure is -1 because 0 is a valid position (Red). Code 0 is valid as well: it is Yellow and
// gives position 2.
int theme_code_position(int code)
{
    for (int i = 0; i < 9; i++)
        if (theme_codes[i] == code)
            return i;
    return -1;
}

// Both bounds are checked, so a position computed from an unrelated id gives -1 instead of reading
// outside the array.
int theme_code_at(int position) { return (position >= 0 && position < 9) ? theme_codes[position] : -1; }

// Searches the array that font_colors_at indexes, which keeps the two inverse: setting 1 gives
// position 3, and position 3 gives setting 1.
int font_colors_position(int setting)
{
    for (int i = 0; i < 4; i++)
        if (font_color_settings[i] == setting)
            return i;
    return -1;
}

int font_colors_at(int position) { return (position >= 0 && position < 4) ? font_color_settings[position] : -1; }

// Takes a setting, not a submenu position; a position has to go through font_colors_at first. The
// strings are literals and are not to be freed.
const char *font_colors_name(int setting)
{
    switch (setting) {
    case 1: return "bright";
    case 2: return "ZMud-style";
    case 3: return "GMud-style";
    }
    return "default";
}

int group_display_item_id(int setting)
{
    switch (setting) {
    case 0: return MENU_GROUP_OFF;
    case 1: return MENU_GROUP_VERTICAL;
    case 2: return MENU_GROUP_HORIZONTAL;
    }
    // No command uses id 0; separators and submenu rows carry it.
    return 0;
}

// Inverse of group_display_item_id: id 12364 gives 1 and 12363 gives 2. An unknown id yields -1,
// since 0 already means off.
int group_display_setting_of(int id)
{
    switch (id) {
    case MENU_GROUP_OFF: return 0;
    case MENU_GROUP_VERTICAL: return 1;
    case MENU_GROUP_HORIZONTAL: return 2;
    }
    return -1;
}

// The result points into the static table, so it stays valid for the whole run and is not to be
// freed.
const vesk_web_link *web_link_for_id(int id)
{
    for (const vesk_web_link &l : web_links)
        if (l.id == id)
            return &l;
    return nullptr;
}

void web_link_address(const vesk_web_link &link, const char *host, int port, char *out, size_t size)
{
    // With no room even for the terminating NUL nothing is written; otherwise snprintf cuts a long
    // address and still terminates it, without telling the caller.
    if (!out || size == 0)
        return;
    if (port == 80)
        snprintf(out, size, "http://%s%s", host ? host : "", link.path);
    else
        snprintf(out, size, "http://%s:%d%s", host ? host : "", port, link.path);
}
