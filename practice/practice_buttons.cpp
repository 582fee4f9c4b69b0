/*
 * Turns fixed tables and the contents of a room into named button tags, which go out through the
 * sender the caller passes in. Login fills the F-key texts and the fixed hints; each room then
 * rewrites its seven slots, filled or emptied, so nothing of the previous room stays. The table of
 * key texts is constant and also translates key lines back into commands, so clearing the display
 * does not change what the keys do.
 */
#include "practice_buttons.h"

#include <cctype>
#include <string>

namespace {

// The F-key texts. The fourth shows how a long text wraps into two lines.
const char *const FKEY_TEXTS[8] = {"look", "exits", "who", "kill rat", "help", "tutorial", "", ""};

// Hint slots: 1 look, 2 exits, 4..7 and 9..10 the exits of the room (3 stays
// empty, so the column shows a gap), 8 the monster, 11 who, 12 help.
enum { HINT_LOOK = 1, HINT_EXITS = 2, HINT_MONSTER = 8, HINT_WHO = 11, HINT_HELP = 12 };
// Indexed by position in the exit list; a seventh exit or later gets no hint.
const int EXIT_SLOTS[] = {4, 5, 6, 7, 9, 10};

std::string capitalised(std::string word)
{
    if (!word.empty())
        word[0] = static_cast<char>(toupper(static_cast<unsigned char>(word[0])));
    return word;
}

void send_hint(const practice_tag_sender &send, int n, const std::string &label, const std::string &command)
{
    // Slot 4 with "Go north" and "north" gives the tag "b4", both strings joined by a line break.
    // Without a command the label is dropped too.
    const std::string name = "b" + std::to_string(n);
    send(name.c_str(), command.empty() ? std::string() : label + "\n" + command, false);
}

} // namespace

void practice_buttons_after_login(const practice_tag_sender &send)
{
    for (int i = 0; i < 8; i++) {
        const std::string name = "bf" + std::to_string(i + 1);
        send(name.c_str(), FKEY_TEXTS[i], false);
    }
    send_hint(send, HINT_LOOK, "Look", "look");
    send_hint(send, HINT_EXITS, "Exits", "exits");
    send_hint(send, HINT_WHO, "Who", "who");
    send_hint(send, HINT_HELP, "Help", "help");
}

void practice_buttons_for_room(const std::vector<std::string> &exits, const std::string &monster_keyword,
                               const practice_tag_sender &send)
{
    // Slots in order: four exits, the monster, the fifth and sixth exit.
    auto exit_hint = [&](size_t i) {
        if (i < exits.size())
            send_hint(send, EXIT_SLOTS[i], "Go " + exits[i], exits[i]);
        else
            send_hint(send, EXIT_SLOTS[i], "", "");
    };
    for (size_t i = 0; i < 4; i++)
        exit_hint(i);
    if (monster_keyword.empty())
        send_hint(send, HINT_MONSTER, "", "");
    else
        send_hint(send, HINT_MONSTER, "Kill " + capitalised(monster_keyword), "kill " + monster_keyword);
    for (size_t i = 4; i < sizeof EXIT_SLOTS / sizeof EXIT_SLOTS[0]; i++)
        exit_hint(i);
}

void practice_buttons_clear(const practice_tag_sender &send)
{
    send("bclear", "", true);
    for (int i = 0; i < 8; i++) {
        const std::string name = "bf" + std::to_string(i + 1);
        send(name.c_str(), "", false);
    }
}

std::string practice_fkey_command(const std::string &line)
{
    if (line.size() != 3 || line[0] != 'f' || !isdigit(static_cast<unsigned char>(line[1])) ||
        !isdigit(static_cast<unsigned char>(line[2])))
        return line;
    const int n = (line[1] - '0') * 10 + (line[2] - '0');
    // "f04" gives n = 4, so entry 3, "kill rat". "f00", "f09" and keys whose text is empty ("f07",
    // "f08") pass through as typed.
    if (n < 1 || n > 8 || !FKEY_TEXTS[n - 1][0])
        return line;
    return FKEY_TEXTS[n - 1];
}
