// The main window's menus: what each item does and says in each connection
// state, the marks that follow the settings, the voting menu and reminder,
// and the quit and disconnect warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/menu.h>

#include "dialogs.h"
#include "loopback_listener.h"
#include "main_window_fixture.h"
#include "menu_tree.h"
#include "menus.h"

namespace {

// The constant begins with its own line feed, so "\n" + hyphens gives an empty line before the
// rule, and text appended after it needs a "\n" of its own.
const std::string hyphens = "\n-----------------------------------------------------";

// The states build on each other: enter() gives a descriptor to everything that is not OFFLINE and
// adds the login tag for LOGGED_IN alone.
enum state { OFFLINE, CONNECTED, LOGGED_IN };

class Menus : public main_window_fixture {
protected:
    // PATH as it was before fake_opener() replaced it. Empty means "not replaced", which is how
    // TearDown() decides whether there is something to put back.
    std::string saved_path;

    void TearDown() override
    {
        if (!saved_path.empty())
            setenv("PATH", saved_path.c_str(), 1);
        // The flag is a global that outlives the window. Exit and an unasked close set it to 5,
        // and a later test would start in the middle of a shutdown if it stayed.
        global_shutdown_flag = 0;
        main_window_fixture::TearDown();
    }

    // What choosing the item does: the command event the toolkit sends.
    void choose(int id)
    {
        // The event goes straight to the window's handlers and has been handled when choose()
        // returns, so tests can check results on the next line. No real click takes place, so the
        // toolkit does not flip a check mark itself: a mark that changed was changed by the
        // program.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mw);
        mw->ProcessWindowEvent(event);
    }

    // Raises the window to a state but does not lower it: OFFLINE neither clears logged_in nor
    // closes a descriptor. Tests that enter several states therefore set logged_in to 0 and
    // global_socket_fd to -1 after each one.
    void enter(state s)
    {
        if (s != OFFLINE)
            global_socket_fd = 1000;  // any descriptor: lines are only queued here
        if (s == LOGGED_IN)
            tag("login", "Tester");
        // Emptied last, after the login tag, so that whatever the login printed or queued is not
        // mistaken for the output of the item under test.
        mw->main_display->clear_scrollback();
        socket_clear_all_queues();
    }

    // The id must belong to an item in the menu bar: FindItem() gives null for an unknown one, and
    // the result is used unchecked.
    bool checked(int id) { return mw->menu_bar->FindItem(id)->IsChecked(); }

    // The display's text without its leading line feeds: an emptied display
    // does not keep the blank lines a message starts with.
    std::string shown() { return without_leading_lines(main_text()); }
    static std::string without_leading_lines(const std::string &text)
    {
        // Text that is empty or all line feeds gives npos, and substr(npos) would throw. The
        // minimum turns that into the text's length: "\n\nab" is cut at 2 and gives "ab", "\n\n"
        // is also cut at 2 and gives "".
        return text.substr(std::min(text.find_first_not_of('\n'), text.size()));
    }

    // PATH holding a fake "xdg-open" that writes its arguments to `record`,
    // or (record "") none at all.
    void fake_opener(const std::string &record)
    {
        std::string bin = root + "/bin";
        mkdir(bin.c_str(), 0700);
        if (!record.empty()) {
            std::ofstream script(bin + "/xdg-open");
            // Appends, so that several openers started by one menu choice can share the record. A
            // test that wants a fresh record has to unlink it first. The path stands inside single
            // quotes in the script and so must not contain one.
            script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << record << "'\n";
            script.close();
            // A new file from ofstream has no execute bit, and the search through PATH would not
            // accept the script without it.
            chmod((bin + "/xdg-open").c_str(), 0700);
        }
        // Copied into a string before setenv(), because the pointer from getenv() may become
        // invalid when the variable changes.
        saved_path = getenv("PATH") ? getenv("PATH") : "";
        // The folder is the whole PATH, so an opener installed on the test machine cannot be
        // found. The script still runs because it names /bin/sh by its full path and otherwise
        // uses shell features.
        setenv("PATH", bin.c_str(), 1);
    }

    // The opener runs as a process of its own: wait (bounded) for what it wrote.
    static bool wait_until_lines(const std::string &path, int lines)
    {
        // At most 300 rounds of 10 ms, about three seconds; then the caller's assertion fails
        // instead of the test hanging.
        for (int i = 0; i < 300; i++) {
            const std::string text = read(path);
            // Counts line feeds, so a line still being written does not count as arrived. More
            // lines than asked for also end the wait; the comparison of the contents that follows
            // in the tests finds the surplus.
            if ((int)std::count(text.begin(), text.end(), '\n') >= lines)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The lines of a file, sorted: openers started together may finish in any order.
    static std::string sorted_lines(const std::string &path)
    {
        std::istringstream in(read(path));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (auto &l : lines)
            out += l + "\n";
        return out;
    }

    static std::string read(const std::string &path)
    {
        // A file that does not exist yet reads as "", which lets wait_until_lines() poll before
        // the opener has created it.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Messages and lines sent, per item and connection state.
TEST_F(Menus, HandlersPerConnectionState)
{
    const std::string no_help_offline = "\n" + hyphens +
                                        "\nYou must be connected to the server to view the in-game help." +
                                        "\n(The on-line help is the same, you could try there instead.)" + hyphens +
                                        "\n";
    const std::string no_help_connected =
        "\n" + hyphens + "\nSorry, but in-game help isn't available until after you have logged in." +
        "\n(The on-line help is the same, you could try there instead.)" + hyphens + "\n";
    const std::string no_update =
        "\n" + hyphens + "\nSorry, you must be logged in to check for updates." + hyphens + "\n";
    const std::string about = std::string("\n\n") + hyphens + "\nMorvane MUD Client Version 0.989-mac-dev-7\n\n" +
                              "Config directory: \n" + hyphens + "\n";
    // The rows run in order on one window, and settings carry over. Reminders are on at the start,
    // so the first choice of that item switches them off and the second on again; the palettes end
    // with the default one, which the check after the loop relies on.
    const struct {
        const char *name;
        int id;
        state s;
        // Expected text in full, with the leading line feeds of the message. They are stripped
        // from both sides before comparing, so their number is not tested here.
        std::string text;
        std::string sent;
    } rows[] = {
        {"connect while connected", MENU_CONNECT, CONNECTED, "\n\nYou are already connected to the server.\n", ""},
        {"connect while logged in", MENU_CONNECT, LOGGED_IN, "\n\nYou are already connected to the server.\n", ""},
        {"disconnect offline", MENU_DISCONNECT, OFFLINE, "\n\nYou are not connected to the server.\n", ""},
        {"disconnect logged in asks", MENU_DISCONNECT, LOGGED_IN, "", ""},
        {"basic help offline", MENU_BASIC_COMMANDS, OFFLINE, no_help_offline, ""},
        {"basic help connected", MENU_BASIC_COMMANDS, CONNECTED, no_help_connected, ""},
        {"basic help logged in", MENU_BASIC_COMMANDS, LOGGED_IN, "", "help\n"},
        {"more help offline", MENU_MORE_COMMANDS, OFFLINE, no_help_offline, ""},
        {"more help connected", MENU_MORE_COMMANDS, CONNECTED, no_help_connected, ""},
        {"more help logged in", MENU_MORE_COMMANDS, LOGGED_IN, "", "help me\n"},
        {"updates offline", MENU_CHECK_UPDATES, OFFLINE, no_update, ""},
        {"updates connected", MENU_CHECK_UPDATES, CONNECTED, no_update, ""},
        {"updates logged in", MENU_CHECK_UPDATES, LOGGED_IN, "", "update\n"},
        {"about offline", MENU_ABOUT, OFFLINE, about + "\nUnable to retrieve server version.", ""},
        {"about connected", MENU_ABOUT, CONNECTED, about + "\nUnable to retrieve server version.", ""},
        {"about logged in", MENU_ABOUT, LOGGED_IN, about, "version\n"},
        {"clear scrollback", MENU_CLEAR_SCROLLBACK, LOGGED_IN, "\n\n\nScrollback cleared.\n\n", ""},
        // "Save Logfile" opens the (modal) save dialog: its end-to-end test
        // drives the dialog with real keys.
        {"exit offline", MENU_EXIT, OFFLINE, "", ""},
        {"exit connected", MENU_EXIT, CONNECTED, "", ""},
        {"exit logged in asks", MENU_EXIT, LOGGED_IN, "", "quit -check\n"},
        {"reminders off", VESK_MENU_VOTE_REMINDERS, OFFLINE, "\n\n\nVoting reminders disabled.\n\n", ""},
        {"reminders on", VESK_MENU_VOTE_REMINDERS, OFFLINE,
         "\n\n\nYou will now get daily reminders to vote for Morvane.\n\n", ""},
        {"bright palette", 12405, OFFLINE, "\n\n\nFuture text will now use bright ansi colors.\n\n", ""},
        {"ZMud palette", 12403, OFFLINE, "\n\n\nFuture text will now use ZMud-style ansi colors.\n\n", ""},
        {"GMud palette", 12404, OFFLINE, "\n\n\nFuture text will now use GMud-style ansi colors.\n\n", ""},
        {"default palette", 12402, OFFLINE, "\n\n\nFuture text will now use default ansi colors.\n\n", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // An earlier exit row leaves the flag at 5, which would fail the check in the rows after
        // it.
        global_shutdown_flag = 0;
        enter(r.s);
        choose(r.id);
        EXPECT_EQ(shown(), without_leading_lines(r.text));
        EXPECT_EQ(outgoing(), r.sent);
        // Exit sets the shutdown flag directly unless a character is logged in; then the quit
        // warning is shown and the flag stays 0 until a button decides.
        const bool quits = r.id == MENU_EXIT && r.s != LOGGED_IN;
        EXPECT_EQ(global_shutdown_flag, quits ? 5 : 0);
        // Compared in every row, not just the two that ask, so a warning that pops up for the
        // wrong item or state fails too.
        EXPECT_EQ(mw->quit_warning->IsShown(), r.id == MENU_EXIT && r.s == LOGGED_IN);
        EXPECT_EQ(mw->disconnect_warning->IsShown(), r.id == MENU_DISCONNECT && r.s == LOGGED_IN);
        // The warnings stay open until someone closes them, and one left over would fail the
        // IsShown() checks of the next row.
        mw->quit_warning->Hide();
        mw->disconnect_warning->Hide();
        if (r.s == LOGGED_IN) {
            mw->logged_in = 0;
        }
        // Without this an OFFLINE row after a connected one would still count as connected, since
        // enter() leaves the descriptor alone for OFFLINE.
        global_socket_fd = -1;
    }
    EXPECT_EQ(ansi_palette, ansi_palette_for_setting(0));
}

// The lines the menus send take the command path without echo: they count as
// commands for the voting reminder (last_command_time) and are never echoed,
// even with local echo on.
TEST_F(Menus, MenuLinesTakeTheCommandPath)
{
    const struct {
        int id;
        const char *sent;
    } rows[] = {
        {MENU_BASIC_COMMANDS, "help\n"},
        {MENU_MORE_COMMANDS, "help me\n"},
        {MENU_CHECK_UPDATES, "update\n"},
        {MENU_ABOUT, "version\n"},
    };
    // With local echo off, the check for a missing echo below would pass whatever path the lines
    // took.
    QorinConfig::SetLocalEcho(1);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.sent);
        enter(LOGGED_IN);
        // Zeroed so that the stamp must come from this choice: a value of at least `before`, read
        // just ahead of it, cannot be left over from the login or an earlier row.
        mw->last_command_time = 0;
        const long before = (long)time(nullptr);
        choose(r.id);
        EXPECT_EQ(outgoing(), r.sent);
        EXPECT_GE((long)mw->last_command_time, before);
        // An echoed line is shown as ">help<", so a single ">" anywhere in the text would reveal
        // one. The check relies on the items' own messages containing none.
        EXPECT_EQ(main_text().find(">"), std::string::npos);  // no echo
        mw->logged_in = 0;
        global_socket_fd = -1;
    }
    // Not logged in, nothing is sent and nothing counts as a command.
    enter(CONNECTED);
    mw->last_command_time = 0;
    choose(MENU_BASIC_COMMANDS);
    EXPECT_EQ(outgoing(), "");
    EXPECT_EQ((long)mw->last_command_time, 0);
    global_socket_fd = -1;
}

// Connected, not logged in: "&Disconnect" drops the connection at once.
TEST_F(Menus, DisconnectBeforeLoginNeedsNoDialog)
{
    loopback_listener server;
    // A real connection instead of the made-up descriptor 1000, since this choice goes on to close
    // it. connect() finishes once the listener's side has queued the connection, so no accept is
    // needed.
    global_socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)server.port);
    ASSERT_EQ(connect(global_socket_fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    choose(MENU_DISCONNECT);
    EXPECT_EQ(global_socket_fd, -1);
    EXPECT_FALSE(mw->disconnect_warning->IsShown());
    EXPECT_NE(main_text().find("Disconnecting."), std::string::npos) << main_text();
}

TEST_F(Menus, WebLinksOpenTheBrowserAndSaySo)
{
    const std::string record = root + "/opened";
    fake_opener(record);
    safe_strcpy(global_web_host, "www.example.invalid", CONNECT_ADDRESS_SIZE);
    global_web_port = 80;
    safe_strcpy(global_info_host, "info.example.invalid", CONNECT_ADDRESS_SIZE);
    global_info_port = 8080;
    choose(12421);
    choose(12433);
    choose(12424);
    // Only the line feeds before the first message are stripped; the other two messages keep the
    // three they start with.
    EXPECT_EQ(shown(), "Opening the Morvane Player Forums in your browser...\n"
                           "\n\n\nOpening the Morvane Changelog in your web browser...\n"
                           "\n\n\nOpening the Morvane Maps page in your web browser...\n");
    // The messages appear at once, but the openers run on their own, so the record is complete
    // only after all three lines are in. They are compared sorted, which puts the "info" host
    // before the "www" ones whatever order was chosen.
    ASSERT_TRUE(wait_until_lines(record, 3));
    EXPECT_EQ(sorted_lines(record), "http://info.example.invalid:8080/changes\nhttp://www.example.invalid/forum\n"
                                    "http://www.example.invalid/maps?qorin\n");
}

TEST_F(Menus, NoBrowserNoLinkMessageButTheFailureAtTheNextTick)
{
    // PATH becomes an empty folder, so starting the opener fails.
    fake_opener("");
    choose(12420);
    // The "Opening ..." line must not appear when nothing was opened. The failure text is only
    // parked in delayed_text at this point; the test runs no tick that would show it.
    EXPECT_EQ(main_text(), "");
    EXPECT_EQ(mw->delayed_text_pending, 1);
    EXPECT_NE(std::string(mw->delayed_text.c_str()).find("Sorry, but I can't seem open your browser."),
              std::string::npos);
}

// Check and radio marks as the menus are built, after a login that brings
// another character's settings, and after the server's "config" words.
TEST_F(Menus, MarksFollowTheSettings)
{
    // The order fixes the meaning of the strings below: character n of marks() belongs to the n-th
    // id here, 22 in all. Moving or adding an id means changing all three expected strings. Note
    // that 12361 stands before 12360 and 12370 before 12369.
    const int check_ids[] = {12357, 12358, 12359, 12361, 12360, 12367, 12365, 12366, 12353, 12356, 12355, 12354,
                             12368, 12370, 12369, 12371, 12372, 12373, 12374, 12375, 12410, 12411};
    auto marks = [&]() {
        std::string s;
        for (int id : check_ids)
            s += checked(id) ? '1' : '0';
        return s;
    };
    // The defaults of a new configuration.
    EXPECT_EQ(marks(), "1111110110010111101011");
    EXPECT_TRUE(checked(12352));  // layout Left Bottom
    EXPECT_TRUE(checked(12364));  // group display Vertical
    EXPECT_TRUE(checked(12389));  // button theme Yellow (0)
    EXPECT_TRUE(checked(12383));  // background Cyan (70)
    EXPECT_TRUE(checked(12399));  // style Maze2
    EXPECT_TRUE(checked(12402));  // palette Default

    // Another character's settings arrive with its login.
    qorinconfig other;
    // The name is what the login tag below refers to. The four switches set to 0 here are on by
    // default, so each has to show up as a changed mark.
    other.name = "Other";
    other.status_bar = 0;
    other.hint_button_enable = 0;
    other.local_echo = 0;
    other.automap_display = 0;
    other.current_layout = 0;
    other.group_status_display = 2;
    other.current_theme = 90;
    other.current_background_theme = 2;
    other.theme_bg_setting = 0;
    QorinConfig::add(&other);
    QorinConfig::set_ui(mw);
    tag("login", "Other");
    // Against the defaults, exactly characters 1, 12, 14 and 21 went from 1 to 0: status bar
    // (12357), hint buttons (12354), local echo (12370) and automap (12410).
    EXPECT_EQ(marks(), "0111110110000011101001");
    // The radio items for the values above: layout 0, then group display 2, button theme 90,
    // background 2 and background style 0.
    EXPECT_TRUE(checked(12350));
    EXPECT_TRUE(checked(12363));
    EXPECT_TRUE(checked(12395));
    EXPECT_TRUE(checked(12378));
    EXPECT_TRUE(checked(12396));
    // The map size items work only while the automap is on.
    for (int id = MENU_BIG_MAP; id <= MENU_DECREASE_MAP; id++)
        EXPECT_FALSE(mw->menu_bar->IsEnabled(id)) << id;

    // Each word changes one mark of the logged-in character's settings. Characters 12, 21 and 11
    // go from 0 to 1 for hints, automap and direction buttons, and character 5 goes to 0 for the
    // experience bar; the other 18 must stay.
    tag("config", "hint_buttons enable");
    tag("config", "automap enable");
    tag("config", "exp_bar disable");
    tag("config", "direction_buttons enable");
    EXPECT_EQ(marks(), "0111010110110011101011");
    for (int id = MENU_BIG_MAP; id <= MENU_DECREASE_MAP; id++)
        EXPECT_TRUE(mw->menu_bar->IsEnabled(id)) << id;
}

// Choosing a check item toggles its setting and the mark shows the result;
// radio items store their value.
TEST_F(Menus, ItemsSwitchTheirSettings)
{
    QorinConfig::set_ui(mw);
    // Pairs each check item with the getter of the setting it switches, so a menu id wired to a
    // neighbouring setting is noticed.
    struct {
        int id;
        int (*get)();
    } toggles[] = {
        {12357, QorinConfig::GetStatusBar},      {12358, QorinConfig::GetSkyBar},
        {12359, QorinConfig::GetHpbarEnable},    {12361, QorinConfig::GetEnemyHpbarEnable},
        {12360, QorinConfig::GetExpDisplay},     {12367, QorinConfig::GetColorFlash},
        {12365, QorinConfig::GetChannelWindow},  {12366, QorinConfig::GetChannelDupe},
        {12353, QorinConfig::GetPopupDisplay},   {12356, QorinConfig::GetFkeyButton},
        {12355, QorinConfig::GetDirectionButton}, {12354, QorinConfig::GetHintButton},
        {12368, QorinConfig::GetCommandPushthrough}, {12370, QorinConfig::GetLocalEcho},
        {12369, QorinConfig::GetCommandSeparator}, {12371, QorinConfig::GetKeypadWalking},
        {12372, QorinConfig::GetMwScrollbar},    {12373, QorinConfig::GetLockingScrollback},
        {12374, QorinConfig::GetUrlHotlinking},  {12375, QorinConfig::GetCompactMode},
        {12410, QorinConfig::GetAutomapEnable},
    };
    for (auto &t : toggles) {
        SCOPED_TRACE(t.id);
        // Nothing is assumed about the default: the first choice must invert it and the second
        // bring it back, so every row also leaves its setting as it found it. As !before is 0 or
        // 1, the getters have to return exactly those values.
        const int before = t.get();
        choose(t.id);
        EXPECT_EQ(t.get(), !before);
        EXPECT_EQ(checked(t.id), before == 0);
        choose(t.id);
        EXPECT_EQ(t.get(), before);
        EXPECT_EQ(checked(t.id), before != 0);
    }

    const struct {
        int id;
        int (*get)();
        // The value stored in the settings, which is a code and not the item's place in the menu:
        // 12388 stores 40, while 12393 stores 1.
        int value;
    } radios[] = {
        {12350, QorinConfig::GetLayout, 0},         {12351, QorinConfig::GetLayout, 1},
        {12363, QorinConfig::GetGroupStatus, 2},    {12362, QorinConfig::GetGroupStatus, 0},
        {12388, QorinConfig::GetButtonTheme, 40},   {12393, QorinConfig::GetButtonTheme, 1},
        {12380, QorinConfig::GetBackgroundColor, 0}, {12386, QorinConfig::GetBackgroundColor, 90},
        {12400, QorinConfig::GetBackgroundStyle, 4}, {12404, QorinConfig::GetFontColors, 3},
    };
    for (auto &r : radios) {
        choose(r.id);
        EXPECT_EQ(r.get(), r.value) << r.id;
    }
    // The loop above left button theme 1, background 90 and style 4, so all three values have to
    // change here to reach 0, 70 and 3.
    choose(MENU_DEFAULT_THEME);
    EXPECT_EQ(QorinConfig::GetButtonTheme(), 0);
    EXPECT_EQ(QorinConfig::GetBackgroundColor(), 70);
    EXPECT_EQ(QorinConfig::GetBackgroundStyle(), 3);
    EXPECT_TRUE(checked(12389));
    EXPECT_TRUE(checked(12383));
    EXPECT_TRUE(checked(12399));

    // "Docked Map" with the automap off switches it on and undocks in one step.
    choose(MENU_AUTOMAP);
    // The toggles above ended where they began, with the automap on, so the single choice before
    // this switches it off. The combined step below can only be tested from there, hence the
    // assertion.
    ASSERT_EQ(QorinConfig::GetAutomapEnable(), 0);
    const int docked = QorinConfig::GetAutomapDocked();
    choose(MENU_DOCKED_MAP);
    EXPECT_EQ(QorinConfig::GetAutomapEnable(), 1);
    // The docked setting must flip by the same choice that switched the automap on; an item that
    // merely enabled the map would leave it equal to `docked`.
    EXPECT_EQ(QorinConfig::GetAutomapDocked(), !docked);
    EXPECT_TRUE(checked(MENU_AUTOMAP));
    EXPECT_EQ(checked(MENU_DOCKED_MAP), docked == 0);

    choose(MENU_SMALL_MAP);
    EXPECT_EQ(QorinConfig::GetAutomapSize(), 7);
    choose(MENU_BIG_MAP);
    EXPECT_EQ(QorinConfig::GetAutomapSize(), 15);
}

TEST_F(Menus, SmallerFontStopsAtThree)
{
    // The number and the font object are separate globals that the menu keeps equal, so the test
    // has to set both, here to one step above the limit.
    global_font_size = 4;
    global_font->SetPointSize(4);
    choose(MENU_SMALLER_FONT);
    EXPECT_EQ(global_font_size, 3);
    EXPECT_EQ(global_font->GetPointSize(), 3);
    // At 3 the choice is refused without being remembered: one step up afterwards gives 4 at once.
    choose(MENU_SMALLER_FONT);
    EXPECT_EQ(global_font_size, 3);
    EXPECT_EQ(global_font->GetPointSize(), 3);
    choose(MENU_BIGGER_FONT);
    EXPECT_EQ(global_font_size, 4);
    // Both globals outlive this window, so they go back to 10 for the tests that run later.
    global_font_size = 10;
    global_font->SetPointSize(10);
}

// ---------------------------------------------------------------------------
// Voting

TEST_F(Menus, VoteMenuDefaultsAndEntries)
{
    int pos = mw->menu_bar->FindMenu("&Vote");
    // Asserted because the position is used as a plain 7 further down.
    ASSERT_EQ(pos, 7);
    wxMenu *menu = mw->menu_bar->GetMenu((size_t)pos);
    // An empty label is a separator. The three sites stand between two of them, with "Vote For
    // All" above and the reminder switch below.
    const char *labels[] = {"Vote For All", "", "Top Mud Sites", "Mud Connector", "Online Games Inn", "",
                            "Enable Voting Reminders"};
    ASSERT_EQ(menu->GetMenuItemCount(), 7u);
    for (size_t i = 0; i < 7; i++)
        EXPECT_EQ(menu->FindItemByPosition(i)->GetItemLabel(), labels[i]) << i;
    EXPECT_TRUE(menu->IsChecked(VESK_MENU_VOTE_REMINDERS));

    // Bad payloads change nothing; a title with control bytes and "&" shows
    // as sent, without an accelerator or a mnemonic.
    tag("votemenu1", "");
    // A payload is a title line followed by an address line. One that is empty or has a single
    // line, even 300 characters long, is ignored and the default sites stay.
    tag("votemenu1", "no second line");
    tag("votemenu1", std::string(300, 'x'));
    EXPECT_EQ(mw->menu_bar->GetMenu(7)->GetMenuItemCount(), 7u);
    std::string many = "Tab\tCtrl+Q & Co\nhttp://one.invalid/\n";
    // Lines after the address are ignored, however many come: the 400 here must not turn into
    // entries or become part of the title.
    for (int i = 0; i < 400; i++)
        many += "more\n";
    tag("votemenu1", many);
    // Fetched again instead of reusing the earlier pointer, as the menu may have been rebuilt by
    // the tag.
    menu = mw->menu_bar->GetMenu(7);
    // The first valid entry replaces all the default sites: 7 items less 3 sites plus 1 gives 5.
    ASSERT_EQ(menu->GetMenuItemCount(), 5u);
    wxMenuItem *item = menu->FindItem(VESK_MENU_VOTE_FIRST);
    ASSERT_NE(item, nullptr);
    // In a wxWidgets label a tab starts the accelerator and a single "&" marks the mnemonic. The
    // tab therefore becomes a space and the "&" is doubled, otherwise the server's title could
    // bind Ctrl+Q.
    EXPECT_EQ(item->GetItemLabel(), "Tab Ctrl+Q && Co");
    EXPECT_EQ(item->GetAccel(), nullptr);
}

// Every address the opener can make a web address of reaches the browser (a
// bare host name, a path or another scheme as "http://" + address); an empty
// address or one with control bytes is refused with a word to the player.
TEST_F(Menus, VotingOpensWhatTheOpenerMakesAWebAddressOf)
{
    const std::string record = root + "/opened";
    fake_opener(record);
    // Entry n answers to VESK_MENU_VOTE_FIRST + n - 1, so "Empty" is + 2 and "Control" is + 5
    // below.
    tag("votemenu1", "Good\nhttp://good.invalid/vote");
    tag("votemenu2", "Local\nfile:///etc/passwd");
    // The address line is a single space, which counts as empty.
    tag("votemenu3", "Empty\n \n");
    tag("votemenu4", "Program\n--help");
    tag("votemenu5", "Bare\nvotes.invalid/morvane");
    tag("votemenu6", "Control\nhttp://bad.invalid/\x1b[2J");
    // Zero serves as "not voted": a refused site must leave it there, and one that opened must
    // change it.
    global_last_voting_time = 0;

    choose(VESK_MENU_VOTE_FIRST + 2);
    choose(VESK_MENU_VOTE_FIRST + 5);
    EXPECT_EQ(global_last_voting_time, 0);
    EXPECT_EQ(shown(), "Sorry, the voting site \"Empty\" has no web address that can be opened.\n\n"
                       "\n\nSorry, the voting site \"Control\" has no web address that can be opened.\n\n");

    mw->main_display->clear_scrollback();
    choose(VESK_MENU_VOTE_FIRST + 1);
    EXPECT_NE(global_last_voting_time, 0);
    ASSERT_TRUE(wait_until_lines(record, 1));
    EXPECT_EQ(read(record), "http://file:///etc/passwd\n");
    EXPECT_EQ(main_text().find("Sorry"), std::string::npos);

    // All sites, from the last entry down: the two bad ones are refused again.
    unlink(record.c_str());
    mw->main_display->clear_scrollback();
    choose(VESK_MENU_VOTE_ALL);
    // Four of the six entries open. The order in which their openers finish is open, hence the
    // sorted comparison.
    ASSERT_TRUE(wait_until_lines(record, 4));
    EXPECT_EQ(sorted_lines(record), "http://--help\nhttp://file:///etc/passwd\nhttp://good.invalid/vote\n"
                                    "http://votes.invalid/morvane\n");
    EXPECT_NE(main_text().find("\"Empty\""), std::string::npos);
    EXPECT_NE(main_text().find("\"Control\""), std::string::npos);
}

TEST_F(Menus, ReminderComesWhenDueAndTheSwitchResetsTheHour)
{
    const long now = (long)time(nullptr);
    global_voting_reminder_enable = 1;
    // The times describe a player who is due: an identity 20 days old, the last vote two days and
    // the last reminder two hours ago, logged in for an hour and active ten seconds ago.
    global_uuid_create_time = now - 20 * 86400;
    global_last_voting_time = now - 2 * 86400;
    global_last_voting_reminder_time = now - 7200;
    enter(LOGGED_IN);
    mw->login_time = now - 3600;
    mw->last_command_time = now - 10;

    mw->try_voting_reminder();
    EXPECT_EQ(shown(), "Don't forget to vote for Morvane (use the links on the voting menu.)\n\n");
    // Showing the reminder stamps the time, and that stamp is what keeps the second call silent.
    EXPECT_GE(global_last_voting_reminder_time, now);
    mw->main_display->clear_scrollback();
    mw->try_voting_reminder();
    EXPECT_EQ(main_text(), "");

    // Off and on again: the switch records the time, so no reminder either.
    global_last_voting_reminder_time = now - 7200;
    choose(VESK_MENU_VOTE_REMINDERS);
    choose(VESK_MENU_VOTE_REMINDERS);
    EXPECT_EQ(global_voting_reminder_enable, 1);
    EXPECT_TRUE(checked(VESK_MENU_VOTE_REMINDERS));
    mw->main_display->clear_scrollback();
    mw->try_voting_reminder();
    EXPECT_EQ(main_text(), "");
    mw->logged_in = 0;
    global_socket_fd = -1;
}

// ---------------------------------------------------------------------------
// Quit and disconnect warnings

wxButton *button(wxDialog *d, int id) { return wxDynamicCast(d->FindWindow(id), wxButton); }

// Sends the click to the button itself; as a command event it travels up to the dialog if the
// button does not handle it. The id must be one of the dialog's buttons, because button() gives
// null for any other.
void press(wxDialog *d, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button(d, id));
    button(d, id)->ProcessWindowEvent(event);
}

TEST_F(Menus, WarningsHaveTheirTextsAndButtons)
{
    const struct {
        wxDialog *dialog;
        const char *title;
        const char *negative;
        const char *text;
    } dialogs[] = {
        {mw->quit_warning, "Logoff Warning", "&Exit Program", quit_dialog_text},
        {mw->disconnect_warning, "Disconnect Warning", "&Disconnect", disconnect_dialog_text},
    };
    for (auto &d : dialogs) {
        // The warnings exist from the window's construction on and are only shown and hidden.
        // Being non-modal, they do not hold up the code that shows them, which is why the tests
        // can go on after choose().
        EXPECT_FALSE(d.dialog->IsShown());
        EXPECT_FALSE(d.dialog->IsModal());
        EXPECT_EQ(d.dialog->GetTitle(), d.title);
        EXPECT_EQ(button(d.dialog, wxID_OK)->GetLabel(), "&Logoff");
        EXPECT_EQ(button(d.dialog, wxID_NO)->GetLabel(), d.negative);
        EXPECT_EQ(button(d.dialog, wxID_CANCEL)->GetLabel(), "&Cancel");
        // The message is found by its complete label, so the dialog has to show the whole constant
        // unchanged.
        EXPECT_NE(d.dialog->FindWindowByLabel(d.text), nullptr);
    }
    EXPECT_EQ(std::string(quit_dialog_text),
              "You are currently connected to the game.\n\nIf possible, you should 'recall' and 'quit'\nto log "
              "off your character before quitting.\nOtherwise, your character may be stranded in\nthe game "
              "world without you controlling it.\n\nTo try to log off the game, click the 'Logoff' button.\nIf "
              "you really want to quit anyway, click 'Exit Program'.");
}

TEST_F(Menus, WarningButtons)
{
    const struct {
        const char *name;
        bool quit;
        int button;
        // Lines queued by the button alone. Logging off starts with an empty line and then sends
        // its pair of commands twice; from the quit warning the second command is "quit -f", from
        // the disconnect warning plain "quit".
        std::string sent;
        int shutdown;
        // Only Disconnect drops the connection at once. Exit Program leaves the descriptor open
        // and just sets the shutdown flag.
        bool connected_after;
    } rows[] = {
        {"quit logoff", true, wxID_OK, "\nrecall\nquit -f\nrecall\nquit -f\n", 0, true},
        {"quit exit", true, wxID_NO, "", 5, true},
        {"quit cancel", true, wxID_CANCEL, "", 0, true},
        {"disconnect logoff", false, wxID_OK, "\nrecall\nquit\nrecall\nquit\n", 0, true},
        {"disconnect cancel", false, wxID_CANCEL, "", 0, true},
        {"disconnect", false, wxID_NO, "", 0, false},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.name);
        global_shutdown_flag = 0;
        enter(LOGGED_IN);
        choose(r.quit ? MENU_EXIT : MENU_DISCONNECT);
        wxDialog *d = r.quit ? (wxDialog *)mw->quit_warning : (wxDialog *)mw->disconnect_warning;
        ASSERT_TRUE(d->IsShown());
        // Choosing Exit has already queued "quit -check", which must not be counted as sent by the
        // button.
        socket_clear_all_queues();
        mw->main_display->clear_scrollback();
        press(d, r.button);
        EXPECT_FALSE(d->IsShown());
        EXPECT_EQ(outgoing(), r.sent);
        EXPECT_EQ(global_shutdown_flag, r.shutdown);
        EXPECT_EQ(global_socket_fd != -1, r.connected_after);
        // Only the disconnect warning's last "quit" is echoed.
        const bool echoes = !r.quit && r.button == wxID_OK;
        EXPECT_EQ(main_text().find(">quit<") != std::string::npos, echoes) << main_text();
        mw->logged_in = 0;
        global_socket_fd = -1;
    }
}

// The close box while logged in asks instead of closing.
TEST_F(Menus, CloseRequestWhileLoggedInShowsTheQuitWarning)
{
    enter(LOGGED_IN);
    // Close(false) returns false because the handler vetoes the request. It does so in the offline
    // case below as well: there the window is not destroyed on the spot, and the flag value 5 asks
    // for the shutdown instead.
    EXPECT_FALSE(mw->Close(false));
    EXPECT_TRUE(mw->quit_warning->IsShown());
    EXPECT_EQ(outgoing(), "quit -check\n");
    EXPECT_EQ(global_shutdown_flag, 0);
    // Hidden by hand so that the check after the second request shows whether that one opened the
    // warning again.
    mw->quit_warning->Hide();
    mw->logged_in = 0;
    global_socket_fd = -1;
    socket_clear_all_queues();
    EXPECT_FALSE(mw->Close(false));
    EXPECT_FALSE(mw->quit_warning->IsShown());
    EXPECT_EQ(global_shutdown_flag, 5);
    EXPECT_EQ(outgoing(), "");
}

} // namespace
