// The script commands of the input line: whole words only, in every
// connection state, and never taken for abbreviations.
#include <gtest/gtest.h>

#include "vesk_command_match.h"

TEST(ScriptCommandMatch, WholeWordsOnly)
{
    const struct {
        const char *line;
        vesk_client_command expected;
    } cases[] = {
        {"//lua send('x')", CMD_LUA}, {"//LUA", CMD_LUA},           {"//lu", CMD_NONE},
        {"//luax", CMD_NONE},         {"//reload", CMD_RELOAD},     {"//rel", CMD_NONE},
        {"//aliases", CMD_ALIASES},   {"//alias ka kill rat", CMD_ALIAS}, {"//alia", CMD_NONE},
        {"//triggers", CMD_TRIGGERS}, {"//trigger x => y", CMD_TRIGGER}, {"//trig", CMD_NONE},
        {"//a", CMD_NONE},            {"//t", CMD_NONE},
    };
    for (const auto &c : cases) {
        for (bool connected : {false, true}) {
            EXPECT_EQ(match_client_command(c.line, connected, connected), c.expected)
                << "'" << c.line << "' connected " << connected;
        }
    }
}
