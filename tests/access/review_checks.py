# The review setting end to end, as a screen reader meets it (run by
# screen_reader_e2e.py --review): a character whose file has the review
# setting and the channel window on; Tab and Shift-Tab walk a fixed order of
# stops (the input line, the main text, the channel tab, the popup windows in
# the order they opened, the hint, function-key and popup buttons); the
# review keys read the right lines in the main text, a channel tab and a
# popup window; Space and Enter press a button as a click does (the server
# receives its command); the menus and the quit dialog work by keyboard; with
# the setting switched off Tab moves nothing.
import traceback

from atspi_session import Atspi, check_warning_dialog, wait_for, walk

WAIT = 15
STOP_ROLES = ("text", "terminal", "push button")


def focus_after(s, start):
    """The first object of a stop's kind that gained the keyboard since event `start`."""
    def gained():
        for e in s.events.log[start:]:
            if (e["type"] == "object:state-changed:focused" and e["detail1"] == 1 and e["app"] == "morvane"
                    and e["role"] in STOP_ROLES):
                return e
        return None
    return wait_for(gained, WAIT, "a focus event after the key")


def press(s, keys):
    """Keys to whatever has the keyboard; the name and role of what has it then."""
    start = len(s.events.log)
    s.key_focused(keys)
    e = focus_after(s, start)
    return e["name"], e["role"]


def caret_line(term):
    text = term.get_text_iface()
    r = text.get_string_at_offset(text.get_caret_offset(), Atspi.TextGranularity.LINE)
    return r.content.rstrip("\n")


def moved(s, keys, term):
    """A review key: waits for the caret event, returns the caret's line."""
    start = len(s.events.log)
    s.key_focused(keys)
    wait_for(lambda: any(e["type"] == "object:text-caret-moved" and e["app"] == "morvane"
                         for e in s.events.log[start:]), WAIT, keys + " to move the caret")
    return caret_line(term)


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def setup(s):
    s.server.send("marker line\r\n")
    s.wait_announced("marker line")
    s.server.tag("login", "Reader")
    wait_for(lambda: any(l.startswith("qorinstatus ") for l in s.server.lines()), WAIT, "the status report")
    s.server.send("main one\r\nmain two\r\nmain three\r\n")
    s.server.send(";schdiv;gossip;echdiv;Bob gossips 'one'\r\n;tchudiv;"
                  ";schdiv;gossip;echdiv;Bob gossips 'two'\r\n;tchudiv;"
                  ";schdiv;gossip;echdiv;Bob gossips 'three'\r\n;tchudiv;")
    s.wait_announced("gossip: Bob gossips 'three'")
    s.server.tag("b1", "Look\nlook")
    s.server.tag("bf2", "kick rat")
    # Two popup windows without a refresh command, opened one after the
    # other by their keys, Control-2 first: the bar lists "score" (made
    # last) first, so the windows open in the other order than the bar's,
    # and Tab follows the order they opened in.
    s.server.tag("window_create", "who\nWho is online\n40 10\n\n")
    s.server.tag("window_create", "score\nScore\n40 10\n\n")
    s.server.send(";sdivert;who;edivert;Players:\r\n  Ann\r\n  Bob\r\n;tundivert;")
    s.server.send(";sdivert;score;edivert;Level 3\r\nGold 12\r\n;tundivert;")
    s.accessible("F2 kick rat", "push button")
    s.accessible("Look", "push button")
    opened = []
    for keys in ("ctrl+2", "ctrl+1"):
        start = len(s.events.log)
        s.key(keys)
        # An opening window is read out: its name, then its text.
        line = wait_for(lambda: [l for l in s.lines_announced(start) if l in ("who: Players:", "score: Level 3")],
                        WAIT, keys + " to open a popup window")[0]
        opened.append(line.split(":")[0])
    check(opened == ["who", "score"], "the keys opened %r" % opened)
    # The keyboard is back in the main window's input line.
    s.key("ctrl+k")
    cmd = s.accessible("Command", "text")
    wait_for(lambda: cmd.get_state_set().contains(Atspi.StateType.FOCUSED), WAIT, "the input line's focus")
    return opened


def test_tab_order(s, opened):
    # The bar lists popup buttons newest first: "score" (made last) first.
    expected = (["Game text review", "Channel review: (all)"] + ["Window review: " + n for n in opened] +
                ["Look", "F1", "F2 kick rat", "F3", "F4", "F5", "F6", "F7", "F8", "score", "who", "Command"])
    got = []
    for want in expected:
        name, role = press(s, "Tab")
        got.append(name)
        if name != want:
            break
    check(got == expected, "Tab visits %r, expected %r" % (got, expected))
    # Shift-Tab: the same stops backwards.
    back = list(reversed(expected[:-1])) + ["Command"]
    got = []
    for want in back:
        name, role = press(s, "shift+Tab")
        got.append(name)
        if name != want:
            break
    check(got == back, "Shift-Tab visits %r, expected %r" % (got, back))


def test_review_keys(s, opened):
    # The main text: the caret starts on the last line; Up and Down read the
    # lines before it; the keys type nothing into the input line.
    name, role = press(s, "Tab")
    check((name, role) == ("Game text review", "terminal"), "Tab gave %r" % ((name, role),))
    term = s.accessible("Game text review", "terminal")
    check(caret_line(term) == "main three", "the main text's review starts on %r" % caret_line(term))
    for keys, line in [("Up", "main two"), ("Up", "main one"), ("Down", "main two")]:
        got = moved(s, keys, term)
        check(got == line, "%s in the main text: %r, expected %r" % (keys, got, line))

    # The channel tab: its own lines, its own caret.
    name, role = press(s, "Tab")
    check(name == "Channel review: (all)", "Tab gave %r" % name)
    chan = s.accessible("Channel review: (all)", "terminal")
    last = caret_line(chan)
    check(last.endswith("Bob gossips 'three'"), "the channel's review starts on %r" % last)
    for keys, said in [("Up", "Bob gossips 'two'"), ("Up", "Bob gossips 'one'"), ("Down", "Bob gossips 'two'")]:
        got = moved(s, keys, chan)
        check(got.endswith(said) and got[:-len(said)] == last[:-len("Bob gossips 'three'")],
              "%s in the channel tab: %r, expected %r" % (keys, got, said))
    # New channel text while the caret is up: inserted at the end, the caret stays.
    start = len(s.events.log)
    s.server.send(";schdiv;gossip;echdiv;Bob gossips 'four'\r\n;tchudiv;")
    wait_for(lambda: any(e["type"] == "object:text-changed:insert" and e["name"] == "Channel review: (all)"
                         and "Bob gossips 'four'" in (e["any"] or "") for e in s.events.log[start:]), WAIT,
             "the new channel line inserted into the channel's review")
    check(caret_line(chan).endswith("Bob gossips 'two'"), "the caret moved to %r" % caret_line(chan))
    check(moved(s, "End", chan).endswith("Bob gossips 'four'"), "End in the channel tab")

    # The first popup window opened: its text (the window's own keyboard).
    name, role = press(s, "Tab")
    check(name == "Window review: " + opened[0], "Tab gave %r" % name)
    pop = s.accessible("Window review: " + opened[0], "terminal")
    lines = {"who": ["Players:", "  Ann", "  Bob"], "score": ["Level 3", "Gold 12"]}[opened[0]]
    check(caret_line(pop) == lines[-1], "the window's review starts on %r" % caret_line(pop))
    check(moved(s, "Home", pop) == lines[0], "Home in the popup window: %r" % caret_line(pop))
    check(moved(s, "Down", pop) == lines[1], "Down in the popup window: %r" % caret_line(pop))

    # Escape: back in the input line of the main window, which typed nothing.
    name, role = press(s, "Escape")
    check((name, role) == ("Command", "text"), "Escape gave %r" % ((name, role),))
    cmd = s.accessible("Command", "text")
    check(cmd.get_text_iface().get_text(0, -1) == "", "the input line holds %r" % cmd.get_text_iface().get_text(0, -1))


def tab_to(s, name):
    for _ in range(30):
        got, role = press(s, "Tab")
        if got == name:
            return
    raise AssertionError("Tab never reached " + name)


def test_buttons(s, opened):
    # Space on the hint button sends its command, as a click does (echoed:
    # the player chose it), and the keyboard is back in the input line.
    tab_to(s, "Look")
    sent = len(s.server.lines())
    name, role = press(s, "space")
    check((name, role) == ("Command", "text"), "after the press the keyboard is in %r" % ((name, role),))
    wait_for(lambda: "look" in s.server.lines()[sent:], WAIT, "the hint button's command (sent %r)"
             % s.server.lines()[sent:])
    # Enter on F2: the key's number goes to the server.
    tab_to(s, "F2 kick rat")
    sent = len(s.server.lines())
    press(s, "Return")
    wait_for(lambda: "f02" in s.server.lines()[sent:], WAIT, "F2's key number (sent %r)" % s.server.lines()[sent:])
    # Space on a popup button closes its window as a click does.
    tab_to(s, "score")
    sent = len(s.server.lines())
    press(s, "space")
    wait_for(lambda: "qorinwindow close score" in s.server.lines()[sent:], WAIT,
             "the popup button's close (sent %r)" % s.server.lines()[sent:])


def test_menus_and_quit_dialog(s):
    # Alt-F opens the File menu: its items are read with their names.
    start = len(s.events.log)
    s.key("alt+f")
    wait_for(lambda: any(e["type"] == "object:state-changed:focused" and e["detail1"] == 1 and
                         e["role"] == "menu item" and e["name"] in ("Connect", "Disconnect")
                         for e in s.events.log[start:]), WAIT, "a File menu item to have the keyboard")
    exit_item = s.accessible("Exit", "menu item")
    action = exit_item.get_action_iface()
    check(action is not None and "x" in (action.get_key_binding(0) or "").lower(),
          "Exit's key binding %r" % (action.get_key_binding(0) if action else None))
    # X (Exit): the quit dialog, its buttons read with their mnemonics.
    sent = len(s.server.lines())
    s.key_focused("x")
    wait_for(lambda: "quit -check" in s.server.lines()[sent:], WAIT, "the quit check")
    check_warning_dialog(s, "Logoff Warning", [("Logoff", "l"), ("Exit Program", "e"), ("Cancel", "c")], check, WAIT)


def test_review_off(s):
    # The setting off: Tab is the input line's again; nothing else takes the keyboard.
    s.key("ctrl+k")
    s.xdotool("type", "--delay", "20", "//access review off")
    s.key("Return")
    s.wait_announced("Review is off (//access review on or off; when on, Tab goes round the texts and the "
                     "buttons)")
    cmd = s.accessible("Command", "text")
    wait_for(lambda: cmd.get_state_set().contains(Atspi.StateType.FOCUSED), WAIT, "the input line's focus")
    start = len(s.events.log)
    s.key("Tab")
    s.server.send("after tab\r\n")
    s.wait_announced("after tab", start)
    # What Tab does there is the toolkit's (as without this setting): none
    # of the review's stops takes the keyboard.
    gained = [(e["name"], e["role"]) for e in s.events.log[start:]
              if e["type"] == "object:state-changed:focused" and e["detail1"] == 1 and e["app"] == "morvane"]
    check(not any(role in ("terminal", "push button") for _, role in gained), "Tab gave the keyboard to %r" % gained)
    check(not any(a.get_role_name() == "terminal" for _, a in walk(s.app)), "a review terminal is left")


def test_window_goes(s):
    # Review on again; a popup window under review goes with the connection
    # (the client destroys the popup windows then): the keyboard comes back
    # to the input line and the client goes on. (The Tab before, with review
    # off, left the keyboard where the toolkit put it: a click on the input
    # line brings it back.)
    cmd = s.accessible("Command", "text")
    box = cmd.get_extents(Atspi.CoordType.SCREEN)
    s.xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
    wait_for(lambda: cmd.get_state_set().contains(Atspi.StateType.FOCUSED), WAIT, "the input line's focus")
    s.key("ctrl+k")
    s.xdotool("type", "--delay", "20", "//access review on")
    s.key("Return")
    s.wait_announced("Review is on (//access review on or off; when on, Tab goes round the texts and the "
                     "buttons)")
    tab_to(s, "Window review: who")
    start = len(s.events.log)
    s.server.conn.close()
    e = focus_after(s, start)
    check((e["name"], e["role"]) == ("Command", "text"), "after the window went: %r" % ((e["name"], e["role"]),))
    check(s.client.poll() is None, "the client ended")
    # Still the same order without the window (and without its button).
    name, role = press(s, "Tab")
    check(name == "Game text review", "Tab gave %r" % name)
    name, role = press(s, "Escape")
    check(name == "Command", "Escape gave %r" % name)


def review_session(session_class, client, fonts):
    s = session_class(client, fonts, characters={
        "Reader": "    <fkey_button_display>1</fkey_button_display>\n    <channel_window_enable>1</channel_window_enable>\n"
                  "    <channel_window_dupe>0</channel_window_dupe>\n"
                  "    <access_review>1</access_review>\n"})
    failed = 0
    try:
        opened = setup(s)
        print("ok: setup")
        for name, fn in [("tab order", lambda: test_tab_order(s, opened)),
                         ("review keys", lambda: test_review_keys(s, opened)),
                         ("buttons", lambda: test_buttons(s, opened)),
                         ("menus and quit dialog", lambda: test_menus_and_quit_dialog(s)),
                         ("review off", lambda: test_review_off(s)),
                         ("a window under review goes", lambda: test_window_goes(s))]:
            try:
                fn()
                print("ok:", name)
            except Exception:
                failed += 1
                print("FAILED:", name)
                traceback.print_exc()
    except Exception:
        failed += 1
        print("FAILED: setup")
        traceback.print_exc()
    finally:
        s.stop()
        if failed:
            print("--- client log ---")
            print(open(s.log_path).read())
    return 1 if failed else 0
