// The tag dispatcher on a real main window: what each tag does to the window,
// its settings, its displays and the outgoing queue. Tags are fed through the
// stream parser as the server frames them (";sNAME;PAYLOAD;eNAME;"), so the
// framing and the dispatch are exercised together.
//
// The window's timers never fire here (no event loop runs), so nothing
// connects anywhere; the tick's part (sending the due report) is covered end
// to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include <wx/menu.h>

#include "main.h"
#include "qorinconfig.h"
#include "socket.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_main_window.h"
#include "vote.h"

#include "main_window_fixture.h"

namespace {

// Tests that expect a tag to do nothing compare snapshot() from before and after it; the others
// read the window's fields, the settings, the outgoing queue or the displayed text directly.
class TagDispatch : public main_window_fixture {
protected:
    // Goes through the login tag instead of setting logged_in by hand, so it also leaves
    // status_report_due at 1 and changes the title and the configured name. Tests that watch the
    // due flag clear it afterwards.
    void log_in() { tag("login", "Tester"); }

    // Everything a tag could change that a test can see, as one string.
    std::string snapshot()
    {
        const vesk_status_values &v = mw->status_values;
        // The separators keep neighbouring numbers apart: hp 1 with hp_max 23 gives "1,23", while
        // 12 with 3 gives "12,3". The output target enters as a comparison with main_display, so
        // text diverted elsewhere turns that field from 1 to 0.
        std::string s = std::string(mw->GetTitle().utf8_str()) + "|" + std::to_string(mw->logged_in) + "|" +
                        std::to_string(mw->status_report_due) + "|" + std::to_string(mw->channel_diverted) + "|" +
                        std::to_string(mw->output_target == mw->main_display) + "|" +
                        std::to_string(v.hp) + "," + std::to_string(v.hp_max) + "," + std::to_string(v.mana) + "," +
                        std::to_string(v.mana_max) + "," + std::to_string(v.move) + "," +
                        std::to_string(v.move_max) + "|" + std::to_string(v.enemy_percent) + v.enemy_name + "|";
        for (int x : v.exp_values)
            s += std::to_string(x) + ",";
        // With repaint_count in the string, a needless repaint counts as a change even when every
        // value stays the same.
        s += "|" + std::to_string(v.shown) + std::to_string(v.hp_enabled) + std::to_string(v.enemy_enabled) +
             std::to_string(v.exp_enabled) + "|" + std::to_string(v.repaint_count) + "|" +
             std::to_string(mw->direction_buttons_enabled) + "," + std::to_string(mw->exit_mask) + "|" +
             std::to_string(mw->last_ping_ms) + "|" + std::string(QorinConfig::GetName().utf8_str()) + "|" +
             main_text() + "|" + outgoing();
        // An entry without a name has a null pointer, which must not be appended to a std::string,
        // so "-" takes its place.
        for (auto &u : voting_urls)
            s += std::string("|") + (u.name ? u.name : "-");
        return s;
    }
};

// Names outside the vocabulary (letter case, a number where none belongs, no
// number where one must be) and events the window does not know: none changes
// anything the window shows or keeps.
TEST_F(TagDispatch, NamesOutsideTheVocabularyChangeNothing)
{
    log_in();
    // Login has just set this flag to 1. Cleared, it lets a row that asks for a status report show
    // up as a change from 0 to 1; left at 1, the request would go unnoticed.
    mw->status_report_due = 0;
    // The snapshot holds the names in voting_urls but not the menu bar, so "votemenu9" passes here
    // although it can still cause the vote menu to be built again, as the last test shows.
    const char *rows[][2] = {
        {"nosuchtag", "x"},    {"HP", "1 2 3 4 5 6"}, {"Login", "Other"}, {"hpx", "1 2 3 4 5 6"},
        {"votemenu", "A\nhttp://a/"}, {"votemenu0", "A\nhttp://a/"}, {"votemenu9", "A\nhttp://a/"},
        {"b0", "Label\ncmd"}, {"bf0", "Label"},  {"event", "nothing"}, {"event", "qorinpong extra"},
    };
    for (auto &r : rows) {
        // Taken anew for each row, so a change made by one row is not reported again for the rows
        // after it.
        std::string before = snapshot();
        tag(r[0], r[1]);
        EXPECT_EQ(snapshot(), before) << r[0] << " " << r[1];
    }
}

// Tags of panes that are not built yet: accepted and, for now, without
// effect. Each row leaves this list when its pane lands and gets tests of
// its own.
TEST_F(TagDispatch, TagsOfPanesNotBuiltYetChangeNothing)
{
    log_in();
    mw->status_report_due = 0;
    const char *tags_of_panes_not_built_yet[][2] = {
        {"b3", "Label\ncmd"}, {"bf5", "Label"},   {"map", "data"},       {"walkfail", "n"},
        {"areaname", "Town"}, {"combat", "x"},    {"group", "data"},     {"bclear", ""},
        {"window_create", "w"}, {"skystate", "1"}, {"icons", "1 2"},     {"sound", "bump"},
    };
    // A row passes when the fields gathered by snapshot() stay as they were. State kept inside
    // other panes, such as group_display or status_bar, is not part of that string.
    for (auto &r : tags_of_panes_not_built_yet) {
        std::string before = snapshot();
        tag(r[0], r[1]);
        EXPECT_EQ(snapshot(), before) << r[0] << " " << r[1];
    }
}

TEST_F(TagDispatch, LoginSetsTitleConfigurationAndLoggedInState)
{
    // Echo is switched off first so that the check after the tag proves that login switches it on
    // again.
    mw->input_window->get_line_edit()->disable_echo();
    EXPECT_EQ(mw->status_report_due, 0);
    // Only the first line of the payload is the player name: "second line" reaches neither the
    // title nor the configuration.
    tag("login", "Arwen\nsecond line\n");
    EXPECT_EQ(mw->GetTitle(), "Morvane - Player Arwen");
    EXPECT_EQ(QorinConfig::GetName(), "Arwen");
    EXPECT_EQ(mw->logged_in, 1);
    EXPECT_NE(mw->login_time, 0);
    EXPECT_EQ(mw->status_report_due, 1);
    EXPECT_FALSE(mw->input_window->get_line_edit()->echo_disabled());
    EXPECT_EQ(mw->input_window->get_line_edit()->get_history().set_in_use(), 1);
    // Defaults: all three bars on.
    EXPECT_EQ(mw->status_values.shown, 1);
    EXPECT_EQ(mw->status_values.hp_enabled, 1);
    EXPECT_EQ(mw->status_values.enemy_enabled, 1);
    EXPECT_EQ(mw->status_values.exp_enabled, 1);
}

TEST_F(TagDispatch, LoginWithEmptyPayloadKeepsTitleAndConfiguration)
{
    tag("login", "Arwen");
    // Both flags are put back to 0 so that the 1s read below come from the second login. An empty
    // payload skips the name but still logs in and asks for a report.
    mw->logged_in = 0;
    mw->status_report_due = 0;
    bare("login");
    EXPECT_EQ(mw->GetTitle(), "Morvane - Player Arwen");
    EXPECT_EQ(QorinConfig::GetName(), "Arwen");
    EXPECT_EQ(mw->logged_in, 1);
    EXPECT_EQ(mw->status_report_due, 1);

    // The second half needs a window that has never been given a name. The old window goes before
    // the configuration is reset, and the configuration is chosen before the new window is built;
    // the title then stays as passed to the constructor.
    delete mw;
    QorinConfig::reset();
    QorinConfig::UseConfig("");
    mw = new vesk_mw("Morvane", wxDefaultPosition, wxSize(984, 728));
    bare("login");
    EXPECT_EQ(mw->GetTitle(), "Morvane");
    EXPECT_EQ(QorinConfig::GetName(), "");
    EXPECT_EQ(mw->logged_in, 1);
}

TEST_F(TagDispatch, LoginShowsOnlyTheBarsSwitchedOn)
{
    QorinConfig::SetHpbarEnable(0);
    QorinConfig::SetEnemyHpbarEnable(0);
    QorinConfig::SetExpDisplay(0);
    log_in();
    // The pane is shown when at least one of the three bars is on: with 0, 0, 0 it stays hidden,
    // and experience alone is enough to show it after the next login.
    EXPECT_EQ(mw->status_values.shown, 0);
    QorinConfig::SetExpDisplay(1);
    log_in();
    EXPECT_EQ(mw->status_values.shown, 1);
    EXPECT_EQ(mw->status_values.exp_enabled, 1);
    EXPECT_EQ(mw->status_values.hp_enabled, 0);
}

TEST_F(TagDispatch, HpRepaintsOnlyWhenSixNumbersChangeSomething)
{
    const int start = mw->status_values.repaint_count;
    tag("hp", "100 200 30 40 50 60");
    EXPECT_EQ(mw->status_values.repaint_count, start + 1);
    tag("hp", "100 200 30 40 50 60");
    EXPECT_EQ(mw->status_values.repaint_count, start + 1);
    // Five numbers are still stored as far as they go, hp dropping from 100 to 90, but the repaint
    // needs all six. An empty payload changes nothing at all.
    tag("hp", "90 200 30 40 50");
    EXPECT_EQ(mw->status_values.hp, 90);
    EXPECT_EQ(mw->status_values.repaint_count, start + 1);
    bare("hp");
    EXPECT_EQ(mw->status_values.hp, 90);
    EXPECT_EQ(mw->status_values.repaint_count, start + 1);
}

TEST_F(TagDispatch, EnemyHp)
{
    vesk_status_values &v = mw->status_values;
    // Running total of the repaints expected so far. A check with ++repaints marks a step that
    // must repaint exactly once, one with plain repaints a step that must not. A new step has to
    // keep to this, or the later checks shift.
    int repaints = v.repaint_count;

    // Only a number: stored, neither refreshed nor shown.
    tag("enemyhp", "75");
    EXPECT_EQ(v.enemy_percent, 75);
    EXPECT_EQ(v.repaint_count, repaints);
    EXPECT_EQ(v.shown, 0);

    // Everything after the number is the name, spaces included. A name is also what brings up the
    // pane, here without any login, since the bars are on by default.
    tag("enemyhp", "70 a rat");
    EXPECT_STREQ(v.enemy_name, "a rat");
    EXPECT_EQ(v.repaint_count, ++repaints);
    EXPECT_EQ(v.shown, 1);
    tag("enemyhp", "50 a rat");  // same name, other percentage
    EXPECT_EQ(v.repaint_count, ++repaints);
    tag("enemyhp", "50 a rat");
    EXPECT_EQ(v.repaint_count, repaints);

    // Empty: no enemy; refreshed while the enemy bar is on.
    v.enemy_enabled = 1;
    bare("enemyhp");
    EXPECT_EQ(v.enemy_percent, -1);
    EXPECT_STREQ(v.enemy_name, "(no enemy)");
    EXPECT_EQ(v.repaint_count, ++repaints);
    EXPECT_EQ(v.enemy_enabled, 1);

    // With the enemy bar off the pane stops drawing it instead.
    QorinConfig::SetEnemyHpbarEnable(0);
    // Set by hand after the setting went to 0, so that the 0 checked below is the work of the tag
    // and not of the change of setting.
    v.enemy_enabled = 1;
    tag("enemyhp", "");
    EXPECT_EQ(v.repaint_count, repaints);
    EXPECT_EQ(v.enemy_enabled, 0);

    // Every bar off: the pane hides.
    QorinConfig::SetHpbarEnable(0);
    QorinConfig::SetExpDisplay(0);
    // A number with a name showed the pane earlier; with all three settings at 0 it no longer
    // does.
    tag("enemyhp", "20 a goblin");
    EXPECT_EQ(v.shown, 0);

    // "ncombat" empties the enemy bar as an empty "enemyhp" does.
    bare("ncombat");
    EXPECT_EQ(v.enemy_percent, -1);
    EXPECT_STREQ(v.enemy_name, "(no enemy)");
}

TEST_F(TagDispatch, ExperienceRepaintsOnChangeWhileShown)
{
    vesk_status_values &v = mw->status_values;
    int repaints = v.repaint_count;
    // The values are kept largest first and filled up with zeros, so this becomes 900, 500, 100,
    // 0. The next tag brings the same numbers in another order and therefore counts as no change.
    tag("xpp", "100 900 500");
    EXPECT_EQ(v.exp_values[0], 900);
    EXPECT_EQ(v.exp_values[3], 0);
    EXPECT_EQ(v.repaint_count, ++repaints);
    tag("xpp", "900 500 100");
    EXPECT_EQ(v.repaint_count, repaints);
    QorinConfig::SetExpDisplay(0);
    // With the bar off the values are still stored, only the repaint is left out. A shorter list
    // also clears the rest: the second value falls from 500 to 0.
    tag("xpp", "1000");
    EXPECT_EQ(v.exp_values[0], 1000);
    EXPECT_EQ(v.exp_values[1], 0);
    EXPECT_EQ(v.repaint_count, repaints);
}

TEST_F(TagDispatch, Dirs)
{
    // Each letter carries five bits, counted from 'A' as 0, with the first letter as the high
    // half. "AB" gives 0 * 32 + 1 = 1; "`A" below gives 31 * 32 + 0 = 992, as '`' lies 31 places
    // after 'A'.
    tag("dirs", "on AB");
    EXPECT_EQ(mw->direction_buttons_enabled, 1);
    EXPECT_EQ(mw->exit_mask, 1);
    // Without letters the mask keeps its last value; only the buttons go off.
    tag("dirs", "off");
    EXPECT_EQ(mw->direction_buttons_enabled, 0);
    EXPECT_EQ(mw->exit_mask, 1);
    tag("dirs", "x `A");
    EXPECT_EQ(mw->direction_buttons_enabled, 0);
    EXPECT_EQ(mw->exit_mask, 31 << 5);
}

TEST_F(TagDispatch, ColorFlashFollowsItsSetting)
{
    vesk_textctrl *store = mw->main_display->get_textctrl();
    QorinConfig::SetColorFlash(0);
    tag("event", "colorflash 000000 ff0000 5");
    EXPECT_FALSE(store->colorflash_active());
    QorinConfig::SetColorFlash(1);
    // The word is accepted in mixed case here, unlike a tag name: "HP" is not taken for "hp".
    tag("event", "ColorFlash 000000 ff0000 5");
    EXPECT_TRUE(store->colorflash_active());
}

TEST_F(TagDispatch, PingOnlyWhileLoggedInAndPongRecordsTheRoundTrip)
{
    mw->send_ping();
    EXPECT_EQ(outgoing(), "");
    log_in();
    mw->send_ping();
    EXPECT_EQ(outgoing(), "qorinping\n");
    // The pause gives the round trip a known minimum. The lower bound of 25 leaves 5 ms for a
    // coarse clock, and the upper bound catches a time that was not measured from send_ping().
    wxMilliSleep(30);
    tag("event", "qorinpong");
    EXPECT_GE(mw->last_ping_ms, 25);
    EXPECT_LT(mw->last_ping_ms, 5000);
}

TEST_F(TagDispatch, StatusReportIsQueuedWithoutEcho)
{
    log_in();
    global_socket_fd = 1000;  // "connected": nothing services the socket here
    // Read after the login and before the report, so that any echo of the report in the main
    // display would make the two texts differ.
    const std::string shown = main_text();
    mw->send_config_update_to_server();
    EXPECT_EQ(mw->status_report_due, 0);
    // The expected text comes from the same builder the window uses, so this checks the queueing
    // and the closing newline, not the content of the report.
    Buffer expected;
    build_status_report(expected);
    EXPECT_EQ(outgoing(), std::string(expected.c_str()) + "\n");
    EXPECT_EQ(main_text(), shown);
}

TEST_F(TagDispatch, AppendAndDivertWithoutWindowTellThePlayer)
{
    const char *message = "\nSorry, no popup window by that name has been defined.\n\n";
    for (const char *t : {"append", "divert"}) {
        // The queue and the scrollback are emptied on each pass, so that the text compared for
        // "divert" does not still hold that of "append".
        socket_clear_all_queues();
        mw->main_display->clear_scrollback();
        // Text before the tag in the same read is shown before the tag acts.
        feed(std::string("before\n;s") + t + ";nowhere;e" + t + ";after\n");
        EXPECT_EQ(main_text(), std::string("before\n") + message + "after\n") << t;
        EXPECT_EQ(mw->output_target, mw->main_display);
    }
    // Closing tags with nothing open must leave the output on the main display.
    bare("unappend");
    bare("undivert");
    EXPECT_EQ(mw->output_target, mw->main_display);
}

TEST_F(TagDispatch, ChannelDiversionRouting)
{
    // Channel text stays out of the main display only when the channel window is on and
    // duplication is off. The diverted flag is set in all four cases, and text after "chudiv"
    // reaches the main display again.
    struct row {
        int window, dupe;
        bool in_main;
    } rows[] = {{0, 0, true}, {0, 1, true}, {1, 1, true}, {1, 0, false}};
    for (const row &r : rows) {
        QorinConfig::SetChannelWindow(r.window);
        QorinConfig::SetChannelDupe(r.dupe);
        mw->main_display->clear_scrollback();
        tag("chdiv", "gossip");
        EXPECT_EQ(mw->channel_diverted, 1);
        feed("channel text\n");
        bare("chudiv");
        EXPECT_EQ(mw->channel_diverted, 0);
        feed("main text\n");
        EXPECT_EQ(main_text(), std::string(r.in_main ? "channel text\n" : "") + "main text\n")
            << r.window << r.dupe;
    }
}

TEST_F(TagDispatch, ConfigWords)
{
    struct row {
        const char *payload;
        int (*get)();
        int expected;
        // Whether the word must ask for a status report, which goes with a real change: "automap
        // flash" finds the setting at 0 and turns it on, so 1; "automap enable" right after finds
        // it on already, so 0.
        int due;
    } rows[] = {
        {"hint_buttons disable", QorinConfig::GetHintButton, 0, 1},
        {"HINT_BUTTONS Enable", QorinConfig::GetHintButton, 1, 1},
        {"hint_buttons flash", QorinConfig::GetHintButton, 1, 0},  // already on: no change
        {"fkey_buttons enable", QorinConfig::GetFkeyButton, 1, 1},
        {"fkey_buttons flash", QorinConfig::GetFkeyButton, 1, 0},
        {"fkey_buttons disable", QorinConfig::GetFkeyButton, 0, 1},
        {"fkey_buttons flash", QorinConfig::GetFkeyButton, 0, 0},  // no flash for this bar
        {"status_bar disable", QorinConfig::GetHpbarEnable, 0, 1},
        {"status_bar flash", QorinConfig::GetHpbarEnable, 1, 1},
        {"status_bar disable", QorinConfig::GetStatusBar, 1, 1},  // the vital bars, not the status bar
        {"popup_buttons disable", QorinConfig::GetPopupDisplay, 0, 1},
        {"popup_buttons flash", QorinConfig::GetPopupDisplay, 1, 1},
        {"direction_buttons enable", QorinConfig::GetDirectionButton, 1, 1},
        {"direction_buttons disable", QorinConfig::GetDirectionButton, 0, 1},
        {"exp_bar disable", QorinConfig::GetExpDisplay, 0, 1},
        {"exp_bar flash", QorinConfig::GetExpDisplay, 0, 0},
        {"exp_bar enable", QorinConfig::GetExpDisplay, 1, 1},
        {"automap disable", QorinConfig::GetAutomapEnable, 0, 1},
        {"automap flash", QorinConfig::GetAutomapEnable, 1, 1},
        {"automap enable", QorinConfig::GetAutomapEnable, 1, 0},
        {"hint_buttons", QorinConfig::GetHintButton, 1, 0},
        {"hint_buttons bogus", QorinConfig::GetHintButton, 1, 0},
        {"bogus disable", QorinConfig::GetHintButton, 1, 0},
        {"", QorinConfig::GetHintButton, 1, 0},
    };
    // The settings are not reset between rows, so each expected value builds on the rows above it
    // and moving or removing one can break later ones. Only the due flag starts afresh.
    for (const row &r : rows) {
        mw->status_report_due = 0;
        tag("config", r.payload);
        EXPECT_EQ(r.get(), r.expected) << r.payload;
        EXPECT_EQ(mw->status_report_due, r.due) << r.payload;
    }
}

TEST_F(TagDispatch, ConfigFlashOfMainAndInputWindowChangesNoSetting)
{
    // The snapshot includes status_report_due, so this also proves that none of the three words
    // asks for a report.
    const std::string before = snapshot();
    tag("config", "main_window flash");
    tag("config", "input_window flash");
    tag("config", "main_window disable");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TagDispatch, UuidIsStored)
{
    // Of these 37 characters the first 32 are kept and the rest is cut off.
    tag("uuid", "0123456789abcdef0123456789abcdefEXTRA");
    EXPECT_STREQ(global_uuid, "0123456789abcdef0123456789abcdef");
}

TEST_F(TagDispatch, VoteMenuRebuildsTheVoteMenuInPlace)
{
    // File, Vote and Last have to stand at positions 0, 1 and 2: with a menu on either side, a
    // rebuilt Vote menu that was merely appended at the end would be noticed.
    if (mw->menu_bar->FindMenu("&File") == wxNOT_FOUND)
        mw->menu_bar->Append(new wxMenu, "&File");
    mw->menu_bar->Append(new wxMenu, "&Vote");
    mw->menu_bar->Append(new wxMenu, "&Last");

    // A bad number changes no entry, but the menu is built again (here from
    // the built-in sites, as the table is empty).
    tag("votemenu9", "Nine\nhttp://nine/");
    int pos = mw->menu_bar->FindMenu("&Vote");
    ASSERT_EQ(pos, 1);
    wxMenu *menu = mw->menu_bar->GetMenu((size_t)pos);
    EXPECT_NE(menu->FindItem("Top Mud Sites"), wxNOT_FOUND);
    EXPECT_EQ(menu->FindItem("Nine"), wxNOT_FOUND);
    EXPECT_EQ(mw->menu_bar->GetMenuCount(), 3u);

    // The first line of the payload is the label and the second the address. Number 2 is left out
    // on purpose of the check: a gap in the table must not hide entry 3.
    tag("votemenu1", "First Site\nhttp://first/vote");
    tag("votemenu3", "Third Site\nhttp://third/vote");
    // Fetched again because the tags above have rebuilt the menu, and the earlier pointer may no
    // longer be valid.
    menu = mw->menu_bar->GetMenu(1);
    EXPECT_EQ(mw->menu_bar->GetMenuLabel(1), "&Vote");
    EXPECT_NE(menu->FindItem("First Site"), wxNOT_FOUND);
    EXPECT_NE(menu->FindItem("Third Site"), wxNOT_FOUND);
    // The built-in sites serve only while the table is empty; one entry is enough to replace them,
    // while the two general items below stay.
    EXPECT_EQ(menu->FindItem("Top Mud Sites"), wxNOT_FOUND);
    EXPECT_NE(menu->FindItem("Vote For All"), wxNOT_FOUND);
    EXPECT_NE(menu->FindItem("Enable Voting Reminders"), wxNOT_FOUND);
}

} // namespace
