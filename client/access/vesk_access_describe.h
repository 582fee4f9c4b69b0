#ifndef VESK_ACCESS_DESCRIBE_H
#define VESK_ACCESS_DESCRIBE_H

// The state of the client-drawn panes in words, for the screen reader: each
// pane's accessible description, and what the keys that read a pane say.
// No toolkit here: the words come from the panes' models.

#include <string>
#include <vector>

class vesk_status_values;
class vesk_status_bar_state;
struct hpbar_display_data;

// "health 118 of 120, mana 80 of 80, movement 99 of 100, enemy: a giant rat,
// 40 %"; "no enemy" without one; before the first "hp" tag the vitals read
// "health, mana and movement not known yet".
std::string access_describe_vitals(const vesk_status_values &v);

// "experience 45.3 %" (one value per filled slot, tenths of a percent:
// "experience 45.3 %, 12.0 %"), or "experience not known yet".
std::string access_describe_experience(const vesk_status_values &v);

// "group: Arwen, health 50 of 100, mana 20 of 20, movement 30 of 40; Borin,
// ...", a "." or "-" row by its label; "no group" without rows.
std::string access_describe_group(const std::vector<hpbar_display_data> &rows);

// "ping 42 ms, conditions: asleep, burning hands, time: Dawn" (parts the bar
// does not show yet are left out; "no conditions" without any).
std::string access_describe_status_bar(const vesk_status_bar_state &s);

// "map: The Old Well, exits north, east and up"; "map: no area" and
// "no exits" when unknown.
std::string access_describe_automap(const std::string &area, int exit_mask);

// "a, b and c" (one item alone, "" for none).
std::string access_join_words(const std::vector<std::string> &items);

#endif
