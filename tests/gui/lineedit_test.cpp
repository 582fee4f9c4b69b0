// The input line and its pane: key handling through synthetic key events (the
// order the toolkit delivers them: key-down, then a character event only for a
// key-down that was not consumed, then key-up), what reaches the rest of the
// client through a recording host, the pane's geometry and its border pixels.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>
#include <vector>

#include "pixel_helpers.h"
#include "vesk_lineedit.h"

namespace {

// Records every operation as a line of a transcript; the queries answer from
// plain fields the tests set.
struct recording_host : vesk_line_edit_host {
    // The queries are not recorded, so a transcript holds operations only. Tests compare it whole,
    // which makes an extra call or a changed order fail.
    std::vector<std::string> calls;
    int logged_in = 0;
    int scrolling = 1;         // main display follows (not locked)
    int channel_scrolling = 1; // current channel follows
    int mouse_selection = 0;
    int keypad_walking = 1;
    int pushthrough = 0;
    int locking = 0;
    // fkey starts at 0 and its neighbours at 1, so a toggle shows up as SetFkeyButton(1) but with
    // 0 for the others.
    int group = 1, hpbar = 1, enemy = 1, exp = 1, fkey = 0, popups = 1, scrollbar = 1;

    void rec(const std::string &s) { calls.push_back(s); }
    static std::string n(int v) { return std::to_string(v); }

    void handle_async_control_command(const char *line, int echo) override
    {
        rec("command(" + std::string(line) + "," + n(echo) + ")");
    }
    void handle_async_control_break() override { rec("break"); }
    void handle_async_control_abort() override { rec("abort"); }
    int is_logged_in() override { return logged_in; }
    void display_set_default_colors() override { rec("default_colors"); }
    void display_write(const char *text) override { rec("write(" + std::string(text) + ")"); }
    int scrolling_enabled() override { return scrolling; }
    // The operations that lock or unlock also change the field behind the query, so the next key
    // press sees the new state. Escape and Control-Q depend on this: their second press goes on to
    // the channel because the first set scrolling to 1.
    void handle_async_tty_start() override { scrolling = 1; rec("tty_start"); }
    void handle_async_tty_stop() override { scrolling = 0; rec("tty_stop"); }
    void enable_scrolling() override { scrolling = 1; rec("enable_scrolling"); }
    void scroll_up() override { scrolling = 0; rec("scroll_up"); }
    void scroll_down() override { rec("scroll_down"); }
    void scroll_up(int lines) override { scrolling = 0; rec("scroll_up(" + n(lines) + ")"); }
    void scroll_down(int lines) override { rec("scroll_down(" + n(lines) + ")"); }
    int has_mouse_selection() override { return mouse_selection; }
    void clear_mouse_selection() override { mouse_selection = 0; rec("clear_selection"); }
    int channel_window_scrolling_enabled() override { return channel_scrolling; }
    void set_channel_window_scrolling(int on) override { channel_scrolling = on; rec("channel_scrolling(" + n(on) + ")"); }
    void channel_window_clear_mouse_selection() override { rec("clear_channel_selection"); }
    void toggle_popup_window(int p) override { rec("popup(" + n(p) + ")"); }
    void toggle_automap_display() override { rec("toggle_automap"); }
    void zoom_in() override { rec("zoom_in"); }
    void zoom_out() override { rec("zoom_out"); }
    void incr_chan_window_size() override { rec("incr_chan"); }
    void decr_chan_window_size() override { rec("decr_chan"); }
    void incr_automap_size() override { rec("incr_automap"); }
    void decr_automap_size() override { rec("decr_automap"); }
    void incr_input_window_size() override { rec("incr_input"); }
    void decr_input_window_size() override { rec("decr_input"); }
    void sanitize_clipboard_data() override { rec("sanitize_clipboard"); }
    int GetKeypadWalking() override { return keypad_walking; }
    int GetCommandPushthrough() override { return pushthrough; }
    int GetLockingScrollback() override { return locking; }
    int GetGroupStatus() override { return group; }
    void SetGroupStatus(int v) override { group = v; rec("SetGroupStatus(" + n(v) + ")"); }
    int GetHpbarEnable() override { return hpbar; }
    void SetHpbarEnable(int v) override { hpbar = v; rec("SetHpbarEnable(" + n(v) + ")"); }
    int GetEnemyHpbarEnable() override { return enemy; }
    void SetEnemyHpbarEnable(int v) override { enemy = v; rec("SetEnemyHpbarEnable(" + n(v) + ")"); }
    int GetExpDisplay() override { return exp; }
    void SetExpDisplay(int v) override { exp = v; rec("SetExpDisplay(" + n(v) + ")"); }
    int GetFkeyButton() override { return fkey; }
    void SetFkeyButton(int v) override { fkey = v; rec("SetFkeyButton(" + n(v) + ")"); }
    int GetPopupDisplay() override { return popups; }
    void SetPopupDisplay(int v) override { popups = v; rec("SetPopupDisplay(" + n(v) + ")"); }
    int GetMwScrollbar() override { return scrollbar; }
    void SetMwScrollbar(int v) override { scrollbar = v; rec("SetMwScrollbar(" + n(v) + ")"); }
};

enum { C = 1, S = 2, A = 4 }; // modifier bits

// Where a key ended up.
enum outcome { consumed_at_key_down, consumed_as_character, passed_to_control };

const char *outcome_name(outcome o)
{
    return o == consumed_at_key_down ? "consumed at key-down"
                                     : o == consumed_as_character ? "consumed as character" : "passed to control";
}

using transcript = std::vector<std::string>;

// Fixture with a real input pane in a shown frame and the recording host behind its editor. Key
// events are made by hand and sent to the editor's handlers; they do not insert text by
// themselves, so a test puts text in with type and uses press for what a key triggers.
class LineEdit : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "line edit test", wxDefaultPosition, wxSize(400, 200));
        pane = new vesk_input_window(frame, wxID_ANY, "test");
        pane->SetSize(0, 0, 300, 48);
        frame->Show();
        edit = pane->get_line_edit();
        edit->set_host(&host);
    }
    void TearDown() override { frame->Destroy(); }

    wxKeyEvent key_event(wxEventType type, int code, int mods)
    {
        wxKeyEvent e(type);
        e.m_keyCode = code;
        // Codes below WXK_START are passed on as the Unicode character; special keys such as
        // arrows and function keys lie above it and carry none.
        e.m_uniChar = code < WXK_START ? code : WXK_NONE;
        e.m_controlDown = (mods & C) != 0;
        e.m_shiftDown = (mods & S) != 0;
        e.m_altDown = (mods & A) != 0;
        e.SetEventObject(edit);
        e.SetId(edit->GetId());
        return e;
    }
    bool send(wxEventType type, int code, int mods)
    {
        wxKeyEvent e = key_event(type, code, mods);
        // ProcessEvent is true when a handler took the event and did not skip it; a skipped event
        // counts as left for the control.
        return edit->GetEventHandler()->ProcessEvent(e);
    }
    // A key-down (auto-repeat sends several of these without a key-up).
    outcome down(int key_code, int char_code, int mods = 0)
    {
        // A consumed key-down ends here without a character event, as in the toolkit. That is why
        // keypad walking, which is handled at key-down, types no digit.
        if (send(wxEVT_KEY_DOWN, key_code, mods))
            return consumed_at_key_down;
        return send(wxEVT_CHAR, char_code, mods) ? consumed_as_character : passed_to_control;
    }
    void up(int key_code, int mods = 0) { send(wxEVT_KEY_UP, key_code, mods); }
    // One whole press: the key code and the character it produces.
    outcome press_char(int key_code, int char_code, int mods = 0)
    {
        // The key-up comes last and matters: a keypad key whose release is missing counts as held,
        // and its next key-down as a repeat.
        outcome o = down(key_code, char_code, mods);
        up(key_code, mods);
        return o;
    }
    outcome press(int code, int mods = 0) { return press_char(code, code, mods); }

    void type(const char *text)
    {
        edit->SetInsertionPointEnd();
        edit->WriteText(text);
    }
    std::string value() const { return vesk_line_edit::to_client_text(edit->GetValue()); }

    recording_host host;
    wxFrame *frame = nullptr;
    vesk_input_window *pane = nullptr;
    vesk_line_edit *edit = nullptr;
};

TEST_F(LineEdit, ReturnSendsTheLineAndStoresIt)
{
    type("look");
    EXPECT_EQ(press(WXK_RETURN), consumed_as_character);
    EXPECT_EQ(host.calls, transcript({"command(look,1)"}));
    EXPECT_EQ(value(), "");
    // line(1) is the newest entry, and a missing entry is a null pointer, hence the check before
    // it is read.
    ASSERT_NE(edit->get_history().line(1), nullptr);
    EXPECT_EQ(*edit->get_history().line(1), "look");

    // An empty line goes to the command path too, but is not stored.
    host.calls.clear();
    press(WXK_RETURN);
    EXPECT_EQ(host.calls, transcript({"command(,1)"}));
    EXPECT_EQ(*edit->get_history().line(1), "look");
}

TEST_F(LineEdit, ReturnUnlocksALockedDisplayFirst)
{
    // With locking scrollback on, the key x leaves the lock alone, so tty_start in the transcript
    // comes from Return, and before the command is sent.
    host.scrolling = 0;
    host.locking = 1;
    type("x");
    EXPECT_EQ(press('x'), passed_to_control); // typing does not unlock with locking scrollback
    press(WXK_RETURN);
    EXPECT_EQ(host.calls, transcript({"tty_start", "command(x,1)"}));
}

TEST_F(LineEdit, TypingUnlocksUnlessScrollbackLocks)
{
    host.scrolling = 0;
    EXPECT_EQ(press('a'), passed_to_control);
    EXPECT_EQ(host.calls, transcript({"tty_start"}));
}

TEST_F(LineEdit, KeypadEnterSendsTheLineWhenNotWalking)
{
    // With walking on, this key would send the command "down", as in
    // KeypadKeysOfBothNumLockStatesWalk.
    host.keypad_walking = 0;
    type("say hi");
    EXPECT_EQ(press_char(WXK_NUMPAD_ENTER, 13), consumed_as_character);
    EXPECT_EQ(host.calls, transcript({"command(say hi,1)"}));
}

TEST_F(LineEdit, LongLinesAreCutWhenSentButKeptWholeInTheHistory)
{
    // Of 6000 characters 4999 are sent, while the history entry keeps its 6000 and so can be
    // recalled whole.
    std::string long_line(6000, 'a');
    type(long_line.c_str());
    press(WXK_RETURN);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], "command(" + std::string(4999, 'a') + ",1)");
    EXPECT_EQ(edit->get_history().line(1)->size(), 6000u);
}

TEST_F(LineEdit, PushthroughKeepsTheSentLineSelected)
{
    host.logged_in = 1;
    host.pushthrough = 1;
    type("look");
    press(WXK_RETURN);
    // "look" is still in the editor, and type would append to it and give "lookkill rat".
    edit->Clear();
    type("kill rat");
    press(WXK_RETURN);
    EXPECT_EQ(value(), "kill rat");
    long from = -1, to = -1;
    edit->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 8);

    press(WXK_RETURN); // sends it again
    EXPECT_EQ(host.calls, transcript({"command(look,1)", "command(kill rat,1)", "command(kill rat,1)"}));

    // Up with the whole line selected goes straight to the command before it.
    EXPECT_EQ(press(WXK_UP), consumed_at_key_down);
    EXPECT_EQ(value(), "look");
    EXPECT_TRUE(edit->is_selection_empty());
}

TEST_F(LineEdit, HomeWithPushthroughDeselectsToTheStart)
{
    host.logged_in = 1;
    host.pushthrough = 1;
    host.keypad_walking = 0; // else keypad Home walks northwest
    // Left acts like Home in this state: the cursor goes from the selected line to position 0, not
    // one character back.
    for (int key : {WXK_HOME, WXK_LEFT, WXK_NUMPAD_HOME}) {
        SCOPED_TRACE(key);
        edit->Clear();
        type("look");
        press(WXK_RETURN);
        EXPECT_EQ(press(key), consumed_at_key_down);
        EXPECT_TRUE(edit->is_selection_empty());
        EXPECT_EQ(edit->GetInsertionPoint(), 0);
        EXPECT_EQ(value(), "look");
    }
}

TEST_F(LineEdit, EchoOffHidesAndForgetsThePassword)
{
    edit->disable_echo();
    EXPECT_EQ(edit->GetBackgroundColour(), *wxBLACK);
    EXPECT_EQ(edit->GetForegroundColour(), *wxBLACK);
    type("hunter2");
    press(WXK_RETURN);
    EXPECT_EQ(host.calls, transcript({"command(hunter2,1)"}));
    // Still hidden after the editor restyled itself, and nothing stored.
    EXPECT_EQ(edit->GetForegroundColour(), *wxBLACK);
    // The test did not type "connect", and there is no second entry, so the password was not
    // stored in front of it.
    EXPECT_EQ(*edit->get_history().line(1), "connect");
    EXPECT_EQ(edit->get_history().line(2), nullptr);

    edit->enable_echo();
    EXPECT_EQ(edit->GetBackgroundColour(), wxColour(64, 64, 64));
    EXPECT_EQ(edit->GetForegroundColour(), wxColour(255, 255, 255));
}

// The editor restyles its text after every change; the style must carry the
// font the control has now, also when the font resync gave it with a plain
// SetFont after an earlier change_font (a zoom).
TEST_F(LineEdit, RestylingKeepsTheFontSetLast)
{
    wxFont small(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    wxFont large(wxFontInfo(14).Family(wxFONTFAMILY_TELETYPE));
    edit->change_font(small);
    EXPECT_EQ(edit->GetDefaultStyle().GetFont().GetPointSize(), 10);
    // Plain SetFont after change_font: restyling that reused the font from change_font would bring
    // back 10 points. Return forces a restyle, and the style at character 1 of "north" shows what
    // newly written text gets.
    edit->SetFont(large);
    type("look");
    press(WXK_RETURN);
    EXPECT_EQ(edit->GetDefaultStyle().GetFont().GetPointSize(), 14);
    type("north");
    wxTextAttr attr;
    ASSERT_TRUE(edit->GetStyle(1, attr));
    EXPECT_EQ(attr.GetFont().GetPointSize(), 14);
}

TEST_F(LineEdit, ArrowKeysBrowseTheHistory)
{
    // History 1 does not hold the "connect" entry seen in the echo test, so the third Up has
    // nothing before "older" to show and stays there.
    edit->swap_history(1);
    edit->history_store("older");
    edit->history_store("newer");
    type("typed");
    // Below the newest entry comes the line being typed and below that an empty line; Up from the
    // empty line brings "typed" back, so an unfinished line is not lost.
    const struct {
        int key;
        const char *shown;
    } steps[] = {
        {WXK_UP, "newer"}, {WXK_UP, "older"}, {WXK_UP, "older"}, {WXK_DOWN, "newer"},
        {WXK_DOWN, "typed"}, {WXK_DOWN, ""}, {WXK_UP, "typed"},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(press(s.key), consumed_as_character);
        EXPECT_EQ(value(), s.shown);
        // The cursor must land at the end, because Up from within a text of several lines moves by
        // line and does not browse.
        EXPECT_EQ(edit->GetInsertionPoint(), edit->GetLastPosition());
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(LineEdit, ArrowKeysWalkTheLinesOfAMultiLineText)
{
    edit->swap_history(1);
    edit->history_store("older");
    type("ab\ncd\nef");
    // Positions: ab is 0 to 1, its newline 2, cd 3 to 4, its newline 5, ef 6 to 7, the end 8. From
    // 4, Up goes to 2, the end of the line above, then to 0 as there is no line higher up. Down
    // visits the line ends 2, 5 and 8, and from the end Up turns to the history.
    edit->SetInsertionPoint(4); // inside "cd"
    press(WXK_UP);
    EXPECT_EQ(edit->GetInsertionPoint(), 2);
    press(WXK_UP);
    EXPECT_EQ(edit->GetInsertionPoint(), 0);
    press(WXK_DOWN);
    EXPECT_EQ(edit->GetInsertionPoint(), 2);
    press(WXK_DOWN);
    EXPECT_EQ(edit->GetInsertionPoint(), 5);
    press(WXK_DOWN);
    EXPECT_EQ(edit->GetInsertionPoint(), 8);
    EXPECT_EQ(value(), "ab\ncd\nef");
    press(WXK_UP); // at the end: browsing
    EXPECT_EQ(value(), "older");
    press(WXK_DOWN);
    EXPECT_EQ(value(), "ab\ncd\nef");
}

TEST_F(LineEdit, KeypadKeysOfBothNumLockStatesWalk)
{
    // The digits 1 to 9 are listed under two codes, one with Num Lock on and one with it off; both
    // must give the same word. A whole press with key-up is used, so the next row counts as a new
    // press.
    const struct {
        int key;
        const char *word;
    } cases[] = {
        {WXK_NUMPAD1, "southwest"}, {WXK_NUMPAD_END, "southwest"},
        {WXK_NUMPAD2, "south"}, {WXK_NUMPAD_DOWN, "south"},
        {WXK_NUMPAD3, "southeast"}, {WXK_NUMPAD_PAGEDOWN, "southeast"},
        {WXK_NUMPAD4, "west"}, {WXK_NUMPAD_LEFT, "west"},
        {WXK_NUMPAD5, "scan -qorin"}, {WXK_NUMPAD_BEGIN, "scan -qorin"},
        {WXK_NUMPAD6, "east"}, {WXK_NUMPAD_RIGHT, "east"},
        {WXK_NUMPAD7, "northwest"}, {WXK_NUMPAD_HOME, "northwest"},
        {WXK_NUMPAD8, "north"}, {WXK_NUMPAD_UP, "north"},
        {WXK_NUMPAD9, "northeast"}, {WXK_NUMPAD_PAGEUP, "northeast"},
        {WXK_NUMPAD_ADD, "up"}, {WXK_NUMPAD_SUBTRACT, "down"}, {WXK_NUMPAD_ENTER, "down"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        host.calls.clear();
        EXPECT_EQ(press(c.key), consumed_at_key_down);
        EXPECT_EQ(host.calls, transcript({"command(" + std::string(c.word) + ",1)"}));
    }
    // Keypad 0 (either state) is no direction: it is typed.
    host.calls.clear();
    EXPECT_EQ(press_char(WXK_NUMPAD0, '0'), passed_to_control);
    EXPECT_EQ(press(WXK_NUMPAD_INSERT), passed_to_control);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(LineEdit, KeypadWalkingNeedsTheSettingAndNoControlOrShift)
{
    const struct {
        int walking, mods;
    } cases[] = {{0, 0}, {1, C}, {1, S}};
    for (const auto &c : cases) {
        host.keypad_walking = c.walking;
        host.calls.clear();
        EXPECT_NE(press_char(WXK_NUMPAD8, '8', c.mods), consumed_at_key_down);
        // Control with 8 may act as a shortcut of its own, as Control-1 does in ControlShortcuts,
        // so the transcript need not be empty; it must hold no command.
        for (const std::string &call : host.calls)
            EXPECT_EQ(call.find("command"), std::string::npos) << call;
    }
}

TEST_F(LineEdit, AHeldKeypadKeySendsOncePerPress)
{
    // The display starts locked to show that the unlock also happens once: tty_start comes before
    // the first north, and the four repeats add nothing.
    host.scrolling = 0;
    for (int i = 0; i < 5; i++) // auto-repeat: key-downs without key-ups
        EXPECT_EQ(down(WXK_NUMPAD8, '8'), consumed_at_key_down);
    up(WXK_NUMPAD8);
    EXPECT_EQ(host.calls, transcript({"tty_start", "command(north,1)"}));
    down(WXK_NUMPAD8, '8'); // released and pressed again
    down(WXK_NUMPAD8, '8');
    up(WXK_NUMPAD8);
    EXPECT_EQ(host.calls, transcript({"tty_start", "command(north,1)", "command(north,1)"}));
}

TEST_F(LineEdit, AKeypadKeyPressedWhileAnotherKeyIsHeldStillWalks)
{
    // Releasing A must not make the held 6 count as new. Of the three key-downs of 6 the first
    // sends east; the second follows while A is down and the third after its release, and both are
    // repeats.
    down('A', 'a');
    down(WXK_NUMPAD6, '6'); // 'a' not yet released
    down(WXK_NUMPAD6, '6'); // and now its repeat
    up('A');
    down(WXK_NUMPAD6, '6');
    up(WXK_NUMPAD6);
    EXPECT_EQ(host.calls, transcript({"command(east,1)"}));
}

TEST_F(LineEdit, FunctionKeysSendTheirAliasWithoutEcho)
{
    // The alias has two digits, f05 for F5, with c in front for Control or s for Shift. Control
    // wins over Shift, so both together give cf07. Alt lets the key through to the control unless
    // Control is held too. Not being logged in, or a key past F12, does so as well.
    const struct {
        int key, mods, logged_in;
        transcript calls;
        outcome where;
    } cases[] = {
        {WXK_F5, 0, 1, {"command(f05,0)", "enable_scrolling"}, consumed_as_character},
        {WXK_F1, 0, 1, {"command(f01,0)", "enable_scrolling"}, consumed_as_character},
        {WXK_F3, C, 1, {"command(cf03,0)", "enable_scrolling"}, consumed_as_character},
        {WXK_F12, S, 1, {"command(sf12,0)", "enable_scrolling"}, consumed_as_character},
        {WXK_F7, C | S, 1, {"command(cf07,0)", "enable_scrolling"}, consumed_as_character},
        {WXK_F1, C | A, 1, {"command(cf01,0)", "enable_scrolling"}, consumed_as_character},
        {WXK_F5, A, 1, {}, passed_to_control},
        {WXK_F5, S | A, 1, {}, passed_to_control},
        {WXK_F5, 0, 0, {}, passed_to_control},
        {WXK_F13, 0, 1, {}, passed_to_control},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key - WXK_F1 + 1 << " mods " << c.mods);
        host.logged_in = c.logged_in;
        host.calls.clear();
        EXPECT_EQ(outcome_name(press(c.key, c.mods)), outcome_name(c.where));
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST_F(LineEdit, ControlShortcuts)
{
    // Key-down code, character code, modifiers, expected transcript. Codes as
    // the toolkit reports them: Control with a digit or punctuation gives the
    // plain character, Control with a letter its control code, and the
    // keypad's plus and minus their key code at key-down but '+' and '-' as
    // characters.
    const struct {
        // A control code is the letter's code less 64: P is 80, so 16. Control-M gives 13, the
        // code of Return, and must still toggle the automap and not send the line. Rows with an
        // empty transcript are keys that are taken without a recorded operation, such as
        // Control-K.
        int key, chr, mods;
        transcript calls;
    } cases[] = {
        {'1', '1', C, {"popup(1)"}},
        {'9', '9', C, {"popup(9)"}},
        {'0', '0', C, {"popup(10)"}},
        {'1', '!', C | S, {"toggle_automap"}},
        {'2', '@', C | S, {"SetGroupStatus(0)"}},
        {'3', '#', C | S, {"SetHpbarEnable(0)"}},
        {'4', '$', C | S, {"SetEnemyHpbarEnable(0)"}},
        {'5', '%', C | S, {"SetExpDisplay(0)"}},
        {'6', '^', C | S, {}},
        {'7', '&', C | S, {"SetFkeyButton(1)"}},
        {'8', '*', C | S, {"SetPopupDisplay(0)"}},
        {'9', '(', C | S, {"SetMwScrollbar(0)"}},
        {'0', ')', C | S, {}},
        {'P', 16, C, {"SetHpbarEnable(0)"}},
        {'M', 13, C, {"toggle_automap"}},
        {'=', '=', C, {"zoom_in"}},
        {'=', '+', C | S, {"incr_chan"}},
        {WXK_NUMPAD_ADD, '+', C, {"zoom_in"}},
        {'-', '-', C, {"zoom_out"}},
        {'-', '_', C | S, {"decr_chan"}},
        {WXK_NUMPAD_SUBTRACT, '-', C, {"zoom_out"}},
        {'[', '[', C, {"decr_automap"}},
        {']', ']', C, {"incr_automap"}},
        {'[', '{', C | S, {"decr_input"}},
        {']', '}', C | S, {"incr_input"}},
        {'\\', '\\', C, {"abort"}},
        {'\\', 28, C, {"abort"}},
        {'S', 19, C, {"tty_stop"}},
        {'Z', 26, C, {"tty_stop"}},
        {'D', 4, C, {"break"}},
        {'K', 11, C, {}},
        {WXK_PAGEUP, WXK_PAGEUP, 0, {"scroll_up"}},
        {WXK_PAGEDOWN, WXK_PAGEDOWN, 0, {"scroll_down"}},
        {WXK_UP, WXK_UP, C, {"scroll_up"}},
        {WXK_DOWN, WXK_DOWN, C, {"scroll_down"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " char " << c.chr << " mods " << c.mods);
        // A new host puts back the fields the previous row changed, such as group after
        // SetGroupStatus(0). It is assigned into the same object, so the pointer given to set_host
        // stays good.
        host = recording_host();
        edit->ChangeValue("some text");
        EXPECT_NE(press_char(c.key, c.chr, c.mods), passed_to_control);
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST_F(LineEdit, ControlLettersSpelledAsLettersWork)
{
    // However the platform spells Control-S in the character event.
    EXPECT_EQ(press_char('S', 's', C), consumed_as_character);
    EXPECT_EQ(press_char('S', 'S', C), consumed_as_character);
    EXPECT_EQ(host.calls, transcript({"tty_stop", "tty_stop"}));
}

TEST_F(LineEdit, ShortcutCharactersWithoutControlAreTyped)
{
    const int chars[] = {'1', '!', '0', '=', '+', '[', '{', '\\', '-'};
    for (int c : chars) {
        SCOPED_TRACE(c);
        EXPECT_EQ(press_char(c, c, 0), passed_to_control);
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(LineEdit, KillAndBreakKeysEmptyTheLine)
{
    const struct {
        int key, chr;
        transcript calls;
    } cases[] = {{'K', 11, {}}, {'D', 4, {"break"}}, {'\\', '\\', {"abort"}}};
    for (const auto &c : cases) {
        host.calls.clear();
        // The row before left the line empty, so type starts afresh. Control-K empties it
        // silently, Control-D also breaks and Control-backslash also aborts.
        type("half typed");
        press_char(c.key, c.chr, C);
        EXPECT_EQ(value(), "");
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST_F(LineEdit, ControlC)
{
    // No selection anywhere: empty the line and break.
    type("abc");
    press_char('C', 3, C);
    EXPECT_EQ(value(), "");
    EXPECT_EQ(host.calls, transcript({"break"}));

    // A mouse selection in the main display is cleared instead of breaking.
    host.calls.clear();
    host.mouse_selection = 1;
    type("abc");
    press_char('C', 3, C);
    EXPECT_EQ(value(), "");
    EXPECT_EQ(host.calls, transcript({"clear_selection"}));

    // Text selected in the line: copied, deselected, line kept.
    host.calls.clear();
    type("abcdef");
    // Positions 1 to 3 cover "bc". A selection in the line comes first: neither a break nor a
    // clearing is recorded, and the text stays.
    edit->SetSelection(1, 3);
    edit->SetInsertionPoint(3);
    edit->SetSelection(1, 3);
    press_char('C', 3, C);
    EXPECT_EQ(value(), "abcdef");
    EXPECT_TRUE(edit->is_selection_empty());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(LineEdit, ControlQUnlocksTheDisplayThenTheChannel)
{
    host.scrolling = 0;
    host.channel_scrolling = 0;
    press_char('Q', 17, C);
    press_char('Q', 17, C);
    press_char('Q', 17, C);
    EXPECT_EQ(host.calls, transcript({"tty_start", "channel_scrolling(1)"}));
}

TEST_F(LineEdit, Escape)
{
    host.scrolling = 0;
    host.channel_scrolling = 0;
    // Escape undoes one thing per press. The locks come first, so "abc" survives two presses; the
    // third empties the line and clears the selections of both displays.
    type("abc");
    press(WXK_ESCAPE);
    EXPECT_EQ(host.calls, transcript({"tty_start"}));
    press(WXK_ESCAPE);
    EXPECT_EQ(host.calls, transcript({"tty_start", "channel_scrolling(1)"}));
    EXPECT_EQ(value(), "abc");
    press(WXK_ESCAPE);
    EXPECT_EQ(value(), "");
    EXPECT_EQ(host.calls,
              transcript({"tty_start", "channel_scrolling(1)", "clear_selection", "clear_channel_selection"}));
}

TEST_F(LineEdit, WheelScrollsTheMainDisplayThreeLines)
{
    wxMouseEvent up_event(wxEVT_MOUSEWHEEL);
    up_event.m_wheelRotation = 120;
    up_event.m_wheelDelta = 120;
    up_event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    up_event.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(up_event);
    wxMouseEvent down_event = up_event;
    down_event.m_wheelRotation = -120;
    edit->GetEventHandler()->ProcessEvent(down_event);
    EXPECT_EQ(host.calls, transcript({"scroll_up(3)", "scroll_down(3)"}));
}

TEST_F(LineEdit, PastesCleanTheClipboardFirst)
{
    // A paste can come as this event, from a menu for instance, or as Control-V with code 22; both
    // paths have to clean the clipboard.
    wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, edit->GetId());
    paste.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(paste);
    EXPECT_EQ(host.calls, transcript({"sanitize_clipboard"}));
    host.calls.clear();
    EXPECT_EQ(press_char('V', 22, C), consumed_as_character);
    ASSERT_FALSE(host.calls.empty());
    // Only the first call is fixed, as the paste itself may record more; cleaning after the paste
    // would be too late.
    EXPECT_EQ(host.calls.front(), "sanitize_clipboard");
}

TEST_F(LineEdit, HistoryDisplayListsTheNineteenNewestOldestFirst)
{
    edit->swap_history(1);
    edit->history_store("first");
    edit->history_store("second");
    edit->history_display();
    EXPECT_EQ(host.calls, transcript({"default_colors", "write(\nRecent Command History:)", "write(\n 2 - )",
                                      "write(first)", "write(\n 1 - )", "write(second)", "write(\n)"}));

    for (int i = 3; i <= 25; i++)
        edit->history_store("line " + std::to_string(i));
    host.calls.clear();
    edit->history_display();
    ASSERT_EQ(host.calls.size(), 2u + 19 * 2 + 1);
    EXPECT_EQ(host.calls[2], "write(\n19 - )");
    EXPECT_EQ(host.calls[3], "write(line 7)");
    EXPECT_EQ(host.calls[38], "write(\n 1 - )");
    EXPECT_EQ(host.calls[39], "write(line 25)");
}

TEST_F(LineEdit, WithoutAHostKeysAreSimplyTyped)
{
    // Without a host there is nothing to ask about walking or login, so the keys pass through. The
    // fixture's host must then hear nothing.
    edit->set_host(nullptr);
    EXPECT_EQ(press_char(WXK_NUMPAD8, '8'), passed_to_control);
    EXPECT_EQ(press(WXK_F5), passed_to_control);
    type("x");
    press(WXK_RETURN);
    EXPECT_TRUE(host.calls.empty());
}

// The pane: editor placement and border pixels.
class InputPane : public LineEdit {};

TEST_F(InputPane, EditorSitsInsideTheBorder)
{
    // The editor starts at (2, 1) and is 4 narrower and 2 lower than the pane: 300 x 48 gives 296
    // x 46. Sizes below 1 are raised to 1, so 4 x 2 gives 1 x 1 and not 0 x 0. Moving the pane to
    // (10, 20) changes nothing, as the editor's position is relative to the pane.
    const struct {
        int w, h;
        wxRect editor;
    } cases[] = {
        {300, 48, wxRect(2, 1, 296, 46)},
        {200, 3, wxRect(2, 1, 196, 1)},
        {4, 2, wxRect(2, 1, 1, 1)},
        {0, 0, wxRect(2, 1, 1, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        pane->SetSize(10, 20, c.w, c.h);
        EXPECT_EQ(edit->GetRect(), c.editor);
    }
}

TEST_F(InputPane, BorderOnAllFourSidesAndItsFlashing)
{
    // At 8 x 5 the border is two columns on each side and one row above and below, which leaves
    // the 4 x 3 dots where the editor sits.
    pane->SetSize(0, 0, 8, 5);
    const std::vector<std::pair<vesk_color, char>> legend = {
        {vesk_color(255, 255, 255), 'W'}, {vesk_color(128, 128, 128), 'g'}, {vesk_color(0, 0, 0), '.'}};
    pane->repaint_dc(pane->back_buffer());
    EXPECT_EQ(ascii_art(pane->back_buffer(), legend), std::vector<std::string>({
                                                          "WWWWWWWW",
                                                          "Wg....WW",
                                                          "Wg....WW",
                                                          "Wg....WW",
                                                          "WWWWWWWW",
                                                      }));

    const std::vector<std::string> black = {"........", "........", "........", "........", "........"};
    const std::vector<std::string> white = {"WWWWWWWW", "WW....WW", "WW....WW", "WW....WW", "WWWWWWWW"};
    pane->start_newbie_demo_mode_flashing(); // 16 steps to go: even, black
    EXPECT_EQ(ascii_art(pane->back_buffer(), legend), black);
    vesk_embedded_window::animation_update(20);
    EXPECT_EQ(ascii_art(pane->back_buffer(), legend), black);
    // The update above was the first 20 ms; nine more make 200 ms, one step, and the count goes
    // from 16 to 15. Odd counts are white and even ones black.
    for (int ms = 20; ms < 200; ms += 20)
        vesk_embedded_window::animation_update(20);
    EXPECT_EQ(pane->flash_count, 15);
    EXPECT_EQ(ascii_art(pane->back_buffer(), legend), white);
    for (int step = 0; step < 14; step++)
        for (int ms = 0; ms < 200; ms += 20)
            vesk_embedded_window::animation_update(20);
    EXPECT_EQ(pane->flash_count, 1);
    EXPECT_EQ(ascii_art(pane->back_buffer(), legend), white);
    for (int ms = 0; ms < 200; ms += 20)
        vesk_embedded_window::animation_update(20);
    EXPECT_EQ(pane->flash_count, 0);
    EXPECT_FALSE(pane->in_animation_list());
    // At 0 the pane has left the animation list; this repaint brings back the grey column that the
    // white flash had covered.
    pane->repaint_dc(pane->back_buffer());
    EXPECT_EQ(ascii_art(pane->back_buffer(), legend)[1], "Wg....WW");
}

TEST_F(InputPane, FocusGoesToTheEditor)
{
    pane->SetFocus();
    // Lets the queued focus events run before the focus is read.
    wxYield();
    EXPECT_EQ(wxWindow::FindFocus(), edit);
}

} // namespace
