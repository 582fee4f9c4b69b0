#ifndef PRACTICE_BUTTONS_H
#define PRACTICE_BUTTONS_H

// The practice world's button tags: the hint column ("b" N, payload
// LABEL "\n" COMMAND; a payload without a command empties the button), the
// F-key texts ("bf" N, payload TEXT) and "bclear". The keys send "f01" ..
// "f08"; the world reads them as the command the key shows.

#include <functional>
#include <string>
#include <vector>

// Sends one tag: name and payload, or a bare tag (";t" NAME ";") when `bare`.
using practice_tag_sender = std::function<void(const char *name, const std::string &payload, bool bare)>;

// After the login: the F-key texts and the hints that stay (help, who).
void practice_buttons_after_login(const practice_tag_sender &send);

// On arrival in a room: a hint per exit (`exits` holds direction words such
// as "north") and one to attack the monster there (its keyword; empty when
// there is none). Hints of the previous room that do not apply are
// emptied.
void practice_buttons_for_room(const std::vector<std::string> &exits, const std::string &monster_keyword,
                               const practice_tag_sender &send);

// "bclear" and empty F-key texts.
void practice_buttons_clear(const practice_tag_sender &send);

// A line the client sent: "f01" .. "f08" become the text of that key (the
// keys keep their meaning when their texts were cleared), anything else is
// returned unchanged.
std::string practice_fkey_command(const std::string &line);

#endif
