// Server text through the player's triggers in the main window: the lines
// of one read that pass reach the display together, a gagged line never
// does, and what a trigger writes comes right after the line it answers,
// before the later lines of the same read.
#include <gtest/gtest.h>

#include <string>

#include "mw_scripts.h"

#include "main_window_fixture.h"

namespace {

class ScriptRouting : public main_window_fixture {};

TEST_F(ScriptRouting, LinesOfOneReadKeepTheirOrderAroundWhatTriggersWrite)
{
    tag("login", "Tester");
    mw->handle_async_control_command("//lua trigger('bites you', function() echo('OUCH') end) "
                                     "trigger('^secret', nil, {gag = true})",
                                     0);
    ASSERT_NE(mw->scripts, nullptr);
    mw->main_display->clear_scrollback();
    feed("one\nThe rat bites you.\nsecret word\nthree\nfour");
    feed(" and more\n");
    const std::string text = main_text();
    SCOPED_TRACE(text);
    const size_t bites = text.find("The rat bites you."), ouch = text.find("OUCH"), three = text.find("three");
    ASSERT_NE(bites, std::string::npos);
    ASSERT_NE(ouch, std::string::npos);
    ASSERT_NE(three, std::string::npos);
    EXPECT_EQ(text.find("one\n"), 0u);
    EXPECT_LT(bites, ouch);
    EXPECT_LT(ouch, three);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_NE(text.find("four and more\n"), std::string::npos);
    EXPECT_LT(three, text.find("four and more"));
}

}  // namespace
