// What the practice server answers to the lines the client's menus and
// warnings send: "quit -check" (asked before the client quits), "recall",
// "quit -f" (the warnings' log-off), "update" and "version" (the "&Help"
// menu), and the voting sites it offers at login ("votemenuN" tags).
#ifndef PRACTICE_MENUS_H
#define PRACTICE_MENUS_H

#include <string>
#include <utility>
#include <vector>

enum practice_menu_action {
    PRACTICE_NOT_MINE,  // some other command
    PRACTICE_REPLY,     // send the reply, nothing else changes
    PRACTICE_RECALL,    // send the reply and move the player to the start room
    PRACTICE_QUIT,      // log the player off without asking
};

// word is the command's first word, rest what follows it. *reply gets the
// text to send ("\r\n" line ends).
practice_menu_action practice_menu_command(const std::string &word, const std::string &rest, std::string *reply);

// The "votemenuN" tags sent at login: name and payload ("TITLE\nADDRESS").
// The addresses point at the practice server's own host; no page is served
// there, the browser only shows where the vote would go.
std::vector<std::pair<std::string, std::string>> practice_vote_tags();

#endif
