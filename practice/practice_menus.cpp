/*
 * Maps a command, already split into word and rest, to an action that the caller carries out;
 * nothing is changed here but *reply. Matching is exact, so the word must arrive in lower case.
 */
#include "practice_menus.h"

practice_menu_action practice_menu_command(const std::string &word, const std::string &rest, std::string *reply)
{
    if (word == "quit" && rest == "-check") {
        *reply = "If you quit here, you are safe: the practice grounds keep no one stranded.\r\n";
        return PRACTICE_REPLY;
    }
    if (word == "quit" && rest == "-f")
        return PRACTICE_QUIT;
    if (word == "recall") {
        *reply = "You close your eyes and pray. You are back where you started.\r\n";
        return PRACTICE_RECALL;
    }
    if (word == "update") {
        *reply = "Your client is the newest there is.\r\n";
        return PRACTICE_REPLY;
    }
    if (word == "version") {
        *reply = "Morvane practice grounds, the client's own test server.\r\n";
        return PRACTICE_REPLY;
    }
    // A plain "quit" ends here too. *reply is left untouched, as it is for PRACTICE_QUIT.
    return PRACTICE_NOT_MINE;
}

std::vector<std::pair<std::string, std::string>> practice_vote_tags()
{
    return {
        {"votemenu1", "Practice Vote One\nhttp://127.0.0.1/vote/one"},
        {"votemenu2", "Practice Vote Two\nhttp://127.0.0.1/vote/two"},
    };
}
