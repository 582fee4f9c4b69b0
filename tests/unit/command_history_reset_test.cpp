// Resetting the input line's history gives what a new history holds, whatever
// was stored, swapped, browsed or hidden before.
#include <gtest/gtest.h>

#include <string>

#include "vesk_command_history.h"

TEST(CommandHistoryReset, BackToANewHistory)
{
    vesk_command_history used;
    used.store("look");
    used.swap(1);
    used.store("north");
    used.store("say hi");
    std::string show;
    ASSERT_TRUE(used.up("half typed", show));
    used.set_echo_off(true);

    used.reset();

    const vesk_command_history fresh;
    EXPECT_EQ(used.set_in_use(), fresh.set_in_use());
    EXPECT_EQ(used.browse_index(), fresh.browse_index());
    EXPECT_EQ(used.echo_off(), fresh.echo_off());
    EXPECT_EQ(used.edit_buffer(), fresh.edit_buffer());
    for (int n = 1; n <= vesk_command_history::slot_count; n++) {
        const std::string *a = used.line(n), *b = fresh.line(n);
        ASSERT_EQ(a != nullptr, b != nullptr) << n;
        if (a) {
            EXPECT_EQ(*a, *b) << n;
        }
    }
    ASSERT_NE(used.line(1), nullptr);
    EXPECT_EQ(*used.line(1), "connect");
    // The other set is empty too: logging in shows no old lines.
    used.swap(1);
    EXPECT_EQ(used.line(1), nullptr);
}
