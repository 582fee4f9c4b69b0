/*
 * Turns the panes' model values into short English phrases, one function per pane, with no state
 * kept between calls. Small helpers give the vital bars and the group rows the same "health 50 of
 * 100" wording, and names the same trimming. A part that is unknown or empty is dropped or
 * replaced by fixed words, so a pane's description is never an empty string.
 */
#include "vesk_access_describe.h"

#include <cstdio>

#include "vesk_group_rows.h"
#include "vesk_status_bar_state.h"
#include "vesk_status_values.h"

namespace {

std::string of(const char *what, int value, int max)
{
    return std::string(what) + " " + std::to_string(value) + " of " + std::to_string(max);
}

std::string vitals_of(int hp, int hp_max, int mana, int mana_max, int move, int move_max)
{
    return of("health", hp, hp_max) + ", " + of("mana", mana, mana_max) + ", " +
           of("movement", move, move_max);
}

// A name as the panes draw it: up to a carriage return, blanks trimmed.
std::string clean_name(const std::string &name)
{
    // Without a carriage return find gives npos and substr keeps the whole string. A name of
    // blanks only ends up empty, which the group, status bar and map texts check for.
    std::string n = name.substr(0, name.find('\r'));
    while (!n.empty() && n.back() == ' ')
        n.pop_back();
    size_t start = n.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : n.substr(start);
}

} // namespace

std::string access_join_words(const std::vector<std::string> &items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); i++) {
        // The separator goes in front of an item, so the last one gets " and ": two items give "a
        // and b", three "a, b and c".
        if (i > 0)
            out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

std::string access_describe_vitals(const vesk_status_values &v)
{
    // A negative hp marks the vitals as not yet known, and it alone decides for all three pairs.
    std::string out = v.hp < 0 ? std::string("health, mana and movement not known yet")
                               : vitals_of(v.hp, v.hp_max, v.mana, v.mana_max, v.move, v.move_max);
    // Only a negative percentage means no enemy; at 0 the enemy is still named, with "0 %".
    if (v.enemy_percent < 0)
        out += ", no enemy";
    else
        out += ", enemy: " + clean_name(v.enemy_name) + ", " + std::to_string(v.enemy_percent) + " %";
    return out;
}

std::string access_describe_experience(const vesk_status_values &v)
{
    std::string values;
    for (int i = 0; i < VESK_EXP_SLOTS; i++) {
        if (v.exp_values[i] == 0)
            continue;
        char text[32];
        // Slots hold tenths of a percent: 453 splits into 45 and 3 and reads "45.3 %".
        snprintf(text, sizeof text, "%d.%d %%", v.exp_values[i] / 10, v.exp_values[i] % 10);
        if (!values.empty())
            values += ", ";
        values += text;
    }
    return values.empty() ? "experience not known yet" : "experience " + values;
}

std::string access_describe_group(const std::vector<hpbar_display_data> &rows)
{
    if (rows.empty())
        return "no group";
    std::string out = "group: ";
    for (size_t i = 0; i < rows.size(); i++) {
        const hpbar_display_data &r = rows[i];
        if (i > 0)
            out += "; ";
        // A row whose name trims to nothing is read as its figures alone.
        std::string name = clean_name(r.name);
        if (!name.empty())
            out += name + ", ";
        out += vitals_of(r.hp, r.hp_max, r.mana, r.mana_max, r.move, r.move_max);
    }
    return out;
}

std::string access_describe_status_bar(const vesk_status_bar_state &s)
{
    static const char *const icon_names[STATUS_ICON_COUNT] = {
        "not wielding", "asleep", "burning hands", "shocking grasp", "sickening touch"};
    std::vector<std::string> parts;
    if (s.ping_count > 0)
        parts.push_back("ping " + std::to_string(s.ping_average) + " ms");
    std::vector<std::string> icons;
    for (int i = 0; i < STATUS_ICON_COUNT; i++)
        if (s.icon_flags[i])
            icons.push_back(icon_names[i]);
    std::string conditions;
    for (size_t i = 0; i < icons.size(); i++)
        conditions += (i ? ", " : "") + icons[i];
    parts.push_back(icons.empty() ? std::string("no conditions") : "conditions: " + conditions);
    std::string time = clean_name(s.time_text);
    if (!time.empty())
        parts.push_back("time: " + time);
    std::string out;
    for (size_t i = 0; i < parts.size(); i++)
        out += (i ? ", " : "") + parts[i];
    return out;
}

std::string access_describe_automap(const std::string &area, int exit_mask)
{
    static const char *const names[10] = {"north", "northeast", "east", "southeast", "south",
                                          "southwest", "west", "northwest", "up", "down"};
    std::vector<std::string> exits;
    // Bit 0 is north and bit 9 down, in the order of names: a mask of 261 (1 + 4 + 256) gives
    // "exits north, east and up". Higher bits are ignored.
    for (int bit = 0; bit < 10; bit++)
        if (exit_mask & (1 << bit))
            exits.push_back(names[bit]);
    std::string name = clean_name(area);
    return "map: " + (name.empty() ? std::string("no area") : name) + ", " +
           (exits.empty() ? std::string("no exits") : "exits " + access_join_words(exits));
}
