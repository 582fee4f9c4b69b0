#ifndef VESK_TAG_PROTOCOL_H
#define VESK_TAG_PROTOCOL_H

// The server's tag vocabulary and the payload parsers of the tags the main
// window handles itself, free of the toolkit. A tag is a name of 1 to 63
// bytes and a payload of up to 14,999 bytes cut from the stream by the stream
// parser; payloads are blank-separated words (space, tab, line feed), numbers
// follow atoi (a word that is no number reads as 0).

#include "buffer.h"

// The tag names the dispatcher knows, in the order it tests them.
enum vesk_tag {
    TAG_UNKNOWN = 0, TAG_LOGIN, TAG_MAP, TAG_WALKFAIL, TAG_DIRS, TAG_AREANAME, TAG_COMBAT, TAG_NCOMBAT,
    TAG_UUID, TAG_ENEMYHP, TAG_GROUP, TAG_XPP, TAG_EVENT, TAG_HP, TAG_SOUND, TAG_BCLEAR,
    TAG_WINDOW_CREATE, TAG_APPEND, TAG_UNAPPEND, TAG_CHDIV, TAG_CHUDIV, TAG_DIVERT, TAG_UNDIVERT,
    TAG_CONFIG, TAG_SKYSTATE, TAG_ICONS, TAG_VOTEMENU, TAG_FKEY_BUTTON, TAG_HINT_BUTTON,
};
// Names are compared whole and case-sensitively, except "votemenu", "bf" and
// "b", which are followed by a number (`number` receives it; "b" + "f..." is
// never a hint button).
vesk_tag match_tag_name(const char *name, int *number);

// "login" NAME: the character's name is the payload up to its first line
// feed, cut to size - 1 bytes. An empty name means a login that keeps the
// current title and configuration. Returns the name's length.
int parse_login_name(const char *payload, char *name, int size);

// "dirs" payload: [ "on" | "off" ] [ two letters ]. *switch_to becomes 1 for
// "on", 0 for "off", -1 otherwise; *mask the 10-bit exit set of the second
// word's first two characters, or -1 when there is none.
void parse_dirs(const char *payload, int *switch_to, int *mask);

// "config" payload: TARGET ACTION, both words with letter case ignored. A
// payload without a second word, or with an unknown first word, does nothing.
enum vesk_config_target {
    CONFIG_UNKNOWN = 0, CONFIG_AUTOMAP, CONFIG_HINT_BUTTONS, CONFIG_FKEY_BUTTONS, CONFIG_STATUS_BAR,
    CONFIG_POPUP_BUTTONS, CONFIG_DIRECTION_BUTTONS, CONFIG_EXP_BAR, CONFIG_MAIN_WINDOW, CONFIG_INPUT_WINDOW,
};
enum vesk_config_action { CONFIG_NO_ACTION = 0, CONFIG_ENABLE, CONFIG_DISABLE, CONFIG_FLASH };
struct vesk_config_word {
    vesk_config_target target;
    vesk_config_action action;
};
vesk_config_word parse_config_word(const char *payload);

// The settings the client status report carries, as the settings hold them.
struct vesk_status_report_settings {
    int system_audio, command_separator, direction_button, hint_button, fkey_button, status_bar, sky_bar,
        exp_display, hpbar, enemy_hpbar, popup_display, group_status, layout, automap_enable,
        automap_docked, channel_window, channel_dupe, color_flash, font_colors;
    int button_theme, background_color, background_style;
};

// The client status report line: "qorinstatus " + 19 digits + " %2d %2d %2d"
// (button theme, background colour, background style). Digits 1..11 and
// 14..18 are the switches (0 or 1), 12 the group display and 13 the layout
// (1, 2, anything else 0), 19 the font colours (0..3, anything else 9).
void format_status_report(const vesk_status_report_settings &settings, Buffer &line);

#endif
