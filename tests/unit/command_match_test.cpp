/*
 * Feeds typed lines, each with a connection state, to match_client_command and compares the
 * command it returns. The table often sets the shortest accepted form beside one letter less, such
 * as "//disc" and "//dis", to pin down where an abbreviation begins. The state is split into two
 * flags for the call, and a failure prints the line and state.
 */
#include <gtest/gtest.h>

#include "vesk_command_match.h"

// Which client command a line is, for each connection state. Abbreviations are
// tested in a fixed order, so short forms land on the first command they fit.
TEST(CommandMatch, ClientCommandsAndDisconnectedModeCommands)
{
    enum { OFF, ON, IN };  // disconnected; connected; connected and logged in
    // Plain words such as "connect" count only while disconnected and give CMD_NONE once
    // connected; "qorinping" needs a login as well. An argument must follow a space, so "co 4000"
    // connects but "connectx" does not.
    struct Case {
        const char *line;
        int state;
        vesk_client_command expected;
    } cases[] = {
        {"//c", ON, CMD_COMMANDS},          {"//commands", OFF, CMD_COMMANDS},
        {"//h", ON, CMD_HELP},              {"//e", ON, CMD_ECHO},
        {"//echo some text", IN, CMD_ECHO}, {"//br", ON, CMD_BREAK},
        {"//", ON, CMD_NONE},               {"//hi", ON, CMD_HISTORY},
        {"//q", ON, CMD_NONE},              {"//ex", ON, CMD_NONE},
        {"//quit", ON, CMD_QUIT},           {"//QUIT", ON, CMD_QUIT},
        {"//quitx", ON, CMD_NONE},          {"//exit", OFF, CMD_QUIT},
        {"//dis", ON, CMD_NONE},            {"//disc", ON, CMD_DISCONNECT},
        {"//cl", ON, CMD_CLEAR},            {"//CLEAR", IN, CMD_CLEAR},
        {"//debugfill", ON, CMD_DEBUGFILL}, {"//debug", ON, CMD_NONE},
        {"//icons 1 2", ON, CMD_ICONS},     {"//soundtest a", ON, CMD_SOUNDTEST},
        {"//chanclear", ON, CMD_CHANCLEAR}, {"//unknown", ON, CMD_NONE},
        {"qorinping", IN, CMD_PING},        {"qorinping", ON, CMD_NONE},
        {"QORINPING", IN, CMD_PING},        {"", ON, CMD_NONE},
        // Disconnected mode.
        {"c", OFF, CMD_CONNECT},            {"co 4000", OFF, CMD_CONNECT},
        {"connect", ON, CMD_NONE},          {"connectx", OFF, CMD_NONE},
        {"r", OFF, CMD_NONE},               {"re", OFF, CMD_CONNECT},
        {"s", OFF, CMD_NONE},               {"st", OFF, CMD_CONNECT},
        {"log", OFF, CMD_NONE},             {"logi", OFF, CMD_CONNECT},
        {"q", OFF, CMD_NONE},               {"qu", OFF, CMD_NONE},
        {"qui", OFF, CMD_OFFLINE_QUIT},     {"QUIT", OFF, CMD_OFFLINE_QUIT},
        {"e", OFF, CMD_NONE},               {"ex", OFF, CMD_OFFLINE_QUIT},
        {"look", OFF, CMD_NONE},            {"quit", ON, CMD_NONE},
    };
    for (const Case &c : cases) {
        // OFF becomes false, false; ON true, false; IN true, true, so logged in without a
        // connection is not tried.
        EXPECT_EQ(match_client_command(c.line, c.state != OFF, c.state == IN), c.expected)
            << "'" << c.line << "' state " << c.state;
    }
    EXPECT_EQ(match_client_command(nullptr, true, true), CMD_NONE);
}
