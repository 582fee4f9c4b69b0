/*
 * Turns tag names and payloads into enum values and numbers, and builds one outgoing text line.
 * One function classifies the name, and a separate parser handles each kind of payload. They share
 * no changing state, so no call depends on an earlier one. Absent or unknown words come back as
 * fixed defaults (-1, CONFIG_UNKNOWN, CONFIG_NO_ACTION) rather than as errors.
 */
#include "vesk_tag_protocol.h"

#include <cstdlib>
#include <cstring>

#include "util.h"

// Whole names are tried before the numbered prefixes, so "bclear" is found before the "b" test can
// see it. The number is written even when the result is TAG_UNKNOWN, so check the returned tag
// first.
vesk_tag match_tag_name(const char *name, int *number)
{
    static const struct {
        const char *name;
        vesk_tag tag;
    } whole_names[] = {
        {"login", TAG_LOGIN},       {"map", TAG_MAP},
        {"walkfail", TAG_WALKFAIL}, {"dirs", TAG_DIRS},
        {"areaname", TAG_AREANAME}, {"combat", TAG_COMBAT},
        {"ncombat", TAG_NCOMBAT},   {"uuid", TAG_UUID},
        {"enemyhp", TAG_ENEMYHP},   {"group", TAG_GROUP},
        {"xpp", TAG_XPP},           {"event", TAG_EVENT},
        {"hp", TAG_HP},             {"sound", TAG_SOUND},
        {"bclear", TAG_BCLEAR},     {"window_create", TAG_WINDOW_CREATE},
        {"append", TAG_APPEND},     {"unappend", TAG_UNAPPEND},
        {"chdiv", TAG_CHDIV},       {"chudiv", TAG_CHUDIV},
        {"divert", TAG_DIVERT},     {"undivert", TAG_UNDIVERT},
        {"config", TAG_CONFIG},     {"skystate", TAG_SKYSTATE},
        {"icons", TAG_ICONS},
    };
    if (number)
        *number = 0;
    if (!name)
        return TAG_UNKNOWN;
    for (const auto &w : whole_names) {
        if (strcmp(name, w.name) == 0)
            return w.tag;
    }
    // Only the first eight characters are compared and the number may be missing: "votemenu3"
    // gives 3, plain "votemenu" gives 0 and still matches.
    if (strncmp(name, "votemenu", 8) == 0) {
        if (number)
            *number = atoi(name + 8);
        return TAG_VOTEMENU;
    }
    if (name[0] == 'b' && name[1] == 'f') {
        // Button numbers start at 1: "bf12" gives 12, while "bf" and "bf0" both read as 0 and end
        // up unknown.
        int n = atoi(name + 2);
        if (number)
            *number = n;
        return n >= 1 ? TAG_FKEY_BUTTON : TAG_UNKNOWN;
    }
    if (name[0] == 'b' && name[1] != 'f') {
        int n = atoi(name + 1);
        if (number)
            *number = n;
        return n >= 1 ? TAG_HINT_BUTTON : TAG_UNKNOWN;
    }
    return TAG_UNKNOWN;
}

int parse_login_name(const char *payload, char *name, int size)
{
    if (!name || size <= 0)
        return 0;
    safe_strcpy(name, payload, size);
    // strcspn stops at the line feed or at the terminator, so this write stays inside the string
    // either way: "Ann\nx" becomes "Ann", length 3.
    name[strcspn(name, "\n")] = 0;
    return (int)strlen(name);
}

void parse_dirs(const char *payload, int *switch_to, int *mask)
{
    *switch_to = -1;
    *mask = -1;
    if (!payload)
        return;
    while (is_blank(*payload))
        payload++;
    if (wordcmp(payload, "on"))
        *switch_to = 1;
    else if (wordcmp(payload, "off"))
        *switch_to = 0;
    // The exits are read whatever the first word was, so a switch and a mask can arrive together.
    // "on BA" sets the switch to 1 and the mask to (1 << 5) | 0 = 32, south-west alone.
    const char *exits = next_arg(payload);
    // Two characters of 5 bits each, "A" (65) = 0 to "`" (96) = 31, the first
    // one the high bits: bits 0..4 north, north-east, east, south-east, south;
    // bits 5..9 south-west, west, north-west, up, down. Characters out of that
    // range keep only their low 5 bits, so the set stays 10 bits wide.
    if (!exits || !exits[1] || is_blank(exits[1]))
        return;
    *mask = (((unsigned char)exits[0] - 65) & 31) << 5 | (((unsigned char)exits[1] - 65) & 31);
}

vesk_config_word parse_config_word(const char *payload)
{
    vesk_config_word word = {CONFIG_UNKNOWN, CONFIG_NO_ACTION};
    if (!payload || !payload[0])
        return word;
    const char *action = next_arg(payload);
    if (!action)
        return word;
    // An unknown second word leaves CONFIG_NO_ACTION but the target is still looked up below, so a
    // caller has to test both fields.
    if (wordcmp(action, "enable"))
        word.action = CONFIG_ENABLE;
    else if (wordcmp(action, "disable"))
        word.action = CONFIG_DISABLE;
    else if (wordcmp(action, "flash"))
        word.action = CONFIG_FLASH;
    static const struct {
        const char *name;
        vesk_config_target target;
    } targets[] = {
        {"automap", CONFIG_AUTOMAP},           {"hint_buttons", CONFIG_HINT_BUTTONS},
        {"fkey_buttons", CONFIG_FKEY_BUTTONS}, {"status_bar", CONFIG_STATUS_BAR},
        {"popup_buttons", CONFIG_POPUP_BUTTONS}, {"direction_buttons", CONFIG_DIRECTION_BUTTONS},
        {"exp_bar", CONFIG_EXP_BAR},           {"main_window", CONFIG_MAIN_WINDOW},
        {"input_window", CONFIG_INPUT_WINDOW},
    };
    for (const auto &t : targets) {
        if (wordcmp(payload, t.name)) {
            word.target = t.target;
            break;
        }
    }
    return word;
}

void format_status_report(const vesk_status_report_settings &s, Buffer &line)
{
    auto sw = [](int v) { return v ? '1' : '0'; };
    auto one_two = [](int v) { return v == 1 ? '1' : v == 2 ? '2' : '0'; };
    // A setting is identified by its position alone, so reordering these entries changes the
    // format. Each helper yields exactly one character whatever the stored value, which keeps
    // later digits in place; the final 0 ends the string for append.
    const char digits[20] = {
        sw(s.system_audio),   sw(s.command_separator), sw(s.direction_button), sw(s.hint_button),
        sw(s.fkey_button),    sw(s.status_bar),        sw(s.sky_bar),          sw(s.exp_display),
        sw(s.hpbar),          sw(s.enemy_hpbar),       sw(s.popup_display),    one_two(s.group_status),
        one_two(s.layout),    sw(s.automap_enable),    sw(s.automap_docked),   sw(s.channel_window),
        sw(s.channel_dupe),   sw(s.color_flash),
        (char)(s.font_colors >= 0 && s.font_colors <= 3 ? '0' + s.font_colors : '9'), 0};
    line.clear();
    line.append("qorinstatus ");
    line.append(digits);
    // Numbers below 10 are padded, so a theme of 5 is preceded by two blanks.
    line.appendf(" %2d %2d %2d", s.button_theme, s.background_color, s.background_style);
}
