/*
 * Classifies a command line by trying the client's own words first, then the ping, then the
 * disconnected-mode words, and returns the first match. Table order is therefore part of the
 * behaviour, because some abbreviations fit two entries.
 */
#include "vesk_command_match.h"

#include "util.h"

vesk_client_command match_client_command(const char *line, bool connected, bool logged_in)
{
    // Order decides shared prefixes: "//h" reaches help because it stands before history, while
    // "//hi" fits only history. A minimum equal to the word's length, as for "//quit", allows no
    // shortening.
    static const struct {
        const char *word;
        int minimum;          // abbreviation length; 0 = whole word only
        vesk_client_command command;
    } client_commands[] = {
        {"//commands", 3, CMD_COMMANDS}, {"//help", 3, CMD_HELP},       {"//echo", 3, CMD_ECHO},
        {"//break", 3, CMD_BREAK},       {"//history", 3, CMD_HISTORY}, {"//quit", 6, CMD_QUIT},
        {"//exit", 6, CMD_QUIT},         {"//disconnect", 6, CMD_DISCONNECT},
        {"//clear", 4, CMD_CLEAR},       {"//debugfill", 0, CMD_DEBUGFILL},
        {"//icons", 0, CMD_ICONS},       {"//soundtest", 0, CMD_SOUNDTEST},
        {"//chanclear", 0, CMD_CHANCLEAR},
        {"//lua", 0, CMD_LUA},           {"//reload", 0, CMD_RELOAD},
        {"//aliases", 0, CMD_ALIASES},   {"//triggers", 0, CMD_TRIGGERS},
        {"//alias", 0, CMD_ALIAS},       {"//trigger", 0, CMD_TRIGGER},
        {"//access", 0, CMD_ACCESS},
    };
    static const struct {
        const char *word;
        int minimum;
        vesk_client_command command;
    } offline_commands[] = {
        {"connect", 1, CMD_CONNECT}, {"restart", 2, CMD_CONNECT}, {"start", 2, CMD_CONNECT},
        {"login", 4, CMD_CONNECT},   {"quit", 3, CMD_OFFLINE_QUIT}, {"exit", 2, CMD_OFFLINE_QUIT},
    };
    if (!line)
        return CMD_NONE;
    for (const auto &c : client_commands) {
        if (c.minimum ? is_abbrev(line, c.word, c.minimum) : wordcmp(line, c.word))
            return c.command;
    }
    // Before login this word gets no special treatment and falls through to the tests below.
    if (logged_in && wordcmp(line, "qorinping"))
        return CMD_PING;
    // While connected, words such as "quit" must stay available to the server, so the offline
    // table is not consulted.
    if (connected)
        return CMD_NONE;
    for (const auto &c : offline_commands) {
        if (is_abbrev(line, c.word, c.minimum))
            return c.command;
    }
    return CMD_NONE;
}
