#!/usr/bin/python3
# The client as a screen reader meets it, end to end: the real client under
# Xvfb with the accessibility bus and registry running, this script as the
# AT-SPI client (its listeners registered before the client starts) and as
# the game server on 127.0.0.1. Checks the exact game text announced and its
# order (both ways: the "announcement" signal and the notification child),
# channel and popup text with their names, the 1,000-character limit, the
# names and state descriptions of the panes, the input line's label, the keys
# that read a pane (and type nothing), the dialogs' mnemonics and the review
# terminal. With --late-listener: a screen reader that starts after the client
# (the client gathers nothing before, and announces from then on). With
# --review: a character with the review setting and the channel window on,
# the Tab order round the texts and buttons, the review keys in the main
# text, a channel tab and a popup window, buttons pressed by keyboard, the
# menus and the quit dialog by keyboard, and Tab with review off. With
# --speech: the speech mode with a real speech-dispatcher (speech_checks.py).
#
# Usage (ctest runs it so):
#   dbus-run-session -- /usr/bin/python3 screen_reader_e2e.py CLIENT FONTS_CONF [--late-listener | --review |
#                                                                                --speech]
import os
import subprocess
import sys
import traceback
import warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import (Atspi, Events, GameServer, Processes, check_warning_dialog, find_app, new_workdir,  # noqa: E402
                           start_accessibility_bus, start_xvfb, wait_for, walk)

WAIT = 15


class Session:
    def __init__(self, client, fonts, listen_first=True, characters=None, before_client=None):
        self.procs = Processes()
        self.workdir = new_workdir()
        # Character files the client reads at the login (NAME -> body).
        for name, body in (characters or {}).items():
            os.makedirs(os.path.join(self.workdir, ".Morvane"), exist_ok=True)
            with open(os.path.join(self.workdir, ".Morvane", name + ".cfg"), "w") as f:
                f.write("<single_config>\n    <name>%s</name>\n%s</single_config>\n" % (name, body))
        display = start_xvfb(self.procs, self.workdir)
        self.env = dict(os.environ, DISPLAY=display)
        start_accessibility_bus(self.procs, self.env)
        # speech-dispatcher, where installed, is never started by the client
        # on its own here (libspeechd's autospawn reads this file): without
        # one started by the test the client finds none.
        os.makedirs(os.path.join(self.workdir, ".config", "speech-dispatcher"), exist_ok=True)
        with open(os.path.join(self.workdir, ".config", "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write("DisableAutoSpawn\n")
        # Other services the client is to find (may add to the environment).
        if before_client:
            before_client(self.procs, self.workdir, self.env)
        # Before the client: the bridge sends only what is listened to, and the
        # client gathers no text while nobody listens.
        self.events = Events() if listen_first else None
        self.server = GameServer()
        cenv = dict(self.env, HOME=self.workdir, XDG_CONFIG_HOME=self.workdir + "/.config",
                    XDG_CACHE_HOME=self.workdir + "/.cache", GDK_BACKEND="x11",
                    MORVANE_SERVER="127.0.0.1:%d" % self.server.port, MORVANE_WEB="127.0.0.1:1",
                    FONTCONFIG_FILE=fonts)
        cenv.pop("NO_AT_BRIDGE", None)
        self.log_path = os.path.join(self.workdir, "client.log")
        self.client = self.procs.start([client], env=cenv, stdout=open(self.log_path, "w"),
                                       stderr=subprocess.STDOUT)
        wait_for(lambda: self.server.conn is not None and self.server.lines(), WAIT, "the hello line")
        self.app = find_app("morvane")

    def stop(self):
        self.procs.stop_all()

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True, timeout=WAIT,
                       stdout=subprocess.DEVNULL)

    def main_window(self):
        if not getattr(self, "window_id", None):
            out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Morvane"],
                                 env=self.env, check=True, timeout=WAIT, stdout=subprocess.PIPE)
            self.window_id = out.stdout.decode().split()[0]
        return self.window_id

    def key_in(self, title, keys):
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                             env=self.env, check=True, timeout=WAIT, stdout=subprocess.PIPE)
        self.xdotool("windowfocus", "--sync", out.stdout.decode().split()[0])
        self.xdotool("key", "--clearmodifiers", keys)

    def key_focused(self, keys):
        """Keys to whatever has the keyboard now (no window focused first)."""
        self.xdotool("key", "--clearmodifiers", keys)

    def key(self, keys):
        self.xdotool("windowfocus", "--sync", self.main_window())
        self.xdotool("key", "--clearmodifiers", keys)

    # Announced texts (the signal's text) from the n-th event on.
    def announced(self, start=0):
        return [e["any"] for e in self.events.log[start:]
                if e["type"].startswith("object:announcement") and e["app"] == "morvane"]

    def notified(self, start=0):
        return [e["name"] for e in self.events.log[start:]
                if e["type"] == "object:state-changed:showing" and e["role"] == "notification"
                and e["detail1"] == 1 and e["app"] == "morvane"]

    def lines_announced(self, start=0):
        return "\n".join(self.announced(start)).split("\n") if self.announced(start) else []

    def wait_announced(self, last_line, start=0, what=None):
        return wait_for(lambda: last_line in self.lines_announced(start), WAIT,
                        what or ("the announcement of " + repr(last_line)))

    def accessible(self, name, role=None):
        def look():
            for _, a in walk(self.app):
                try:
                    if a.get_name() == name and (role is None or a.get_role_name() == role):
                        return a
                except Exception:
                    pass
            return None
        return wait_for(look, WAIT, "an accessible named " + repr(name))

    def description_becomes(self, name, text):
        acc = self.accessible(name)
        try:
            wait_for(lambda: acc.get_description() == text, WAIT, "the description of " + name)
        except AssertionError:
            raise AssertionError("%s: description %r, expected %r" % (name, acc.get_description(), text))


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def test_game_text(s):
    # Marker first: once it is heard, the bridge sends what this test listens to.
    s.server.send("marker line\r\n")
    s.wait_announced("marker line")

    start = len(s.events.log)
    s.server.tag("login", "Blind")
    wait_for(lambda: any(l.startswith("qorinstatus ") for l in s.server.lines()), WAIT, "the status report")
    s.server.send("\x1b[1m\x1b[32mThe Old Well\x1b[0m\r\n"
                  "A stone well stands here.\r\n\r\n"
                  ";schdiv;gossip;echdiv;\x1b[35mBob gossips 'hello'\x1b[0m\r\n;tchudiv;"
                  "A giant rat arrives.\r\n"
                  "> ")
    s.wait_announced(">", start)
    expected = ["The Old Well", "A stone well stands here.", "gossip: Bob gossips 'hello'",
                "A giant rat arrives.", ">"]
    got = [l for l in s.lines_announced(start)]
    check(got == expected, "announced lines %r, expected %r" % (got, expected))
    # The notification child says the same, in the same order.
    wait_for(lambda: "\n".join(s.notified(start)).split("\n") == expected, WAIT,
             "the notifications: %r" % s.notified(start))

    # One long line: events of at most 1,000 characters, cut at blanks.
    start = len(s.events.log)
    long_line = " ".join("word%d" % i for i in range(400))  # 2,689 characters
    s.server.send(long_line + "\r\nshort after\r\n")
    s.wait_announced("short after", start)
    texts = s.announced(start)
    check(all(len(t) <= 1000 for t in texts), "an event over 1,000 characters: %r" % [len(t) for t in texts])
    check(len(texts) >= 3, "a 2,689-character line in fewer than three events")
    check(" ".join(t.replace("\nshort after", "") for t in texts) == long_line,
          "the long line's pieces do not make the line")

    # A popup window: opening it says so, its refreshed text comes with its name.
    s.server.tag("window_create", "who\nWho is online\n40 10\nwho\n")
    start = len(s.events.log)
    s.key("ctrl+1")
    wait_for(lambda: "who" in s.server.lines(), WAIT, "the refresh command")
    s.server.send(";sdivert;who;edivert;Players:\r\n  Ann\r\n  Bob\r\n;tundivert;")
    s.wait_announced("Bob", start)
    got = s.lines_announced(start)
    check(got == ["who: opened", "who: Players:", "Ann", "Bob"], "popup lines %r" % got)


def test_panes(s):
    s.server.tag("hp", "118 120 80 80 99 100")
    s.server.tag("enemyhp", "40 a giant rat")
    s.server.tag("xpp", "453")
    s.description_becomes("Vital bars", "health 118 of 120, mana 80 of 80, movement 99 of 100, "
                                        "enemy: a giant rat, 40 %, experience 45.3 %")
    s.server.tag("areaname", "The Old Well")
    s.server.tag("dirs", "on IF")  # north, east, up
    s.description_becomes("Map", "map: The Old Well, exits north, east and up")
    s.server.tag("group", "50 100 20 20 30 40 Blind\n")
    s.description_becomes("Group", "group: Blind, health 50 of 100, mana 20 of 20, movement 30 of 40")
    s.server.tag("icons", "01")
    s.description_becomes("Status bar", "conditions: asleep")
    s.server.tag("b1", "Look\nlook")
    hint = s.accessible("Look")
    check(hint.get_role_name() == "push button", "the hint button is a %s" % hint.get_role_name())
    s.server.tag("bf2", "kick rat")
    check(s.accessible("F2 kick rat").get_role_name() == "push button", "the F2 button's role")

    # The input line: a text object named "Command", where the keyboard is
    # when the main window has it.
    cmd = s.accessible("Command", "text")
    s.xdotool("windowfocus", "--sync", s.main_window())
    wait_for(lambda: cmd.get_state_set().contains(Atspi.StateType.FOCUSED), WAIT, "the input line's focus")
    return cmd


def test_keys(s, cmd):
    s.server.tag("hp", "60 120 80 80 99 100")
    s.description_becomes("Vital bars", "health 60 of 120, mana 80 of 80, movement 99 of 100, "
                                        "enemy: a giant rat, 40 %, experience 45.3 %")
    sent = len(s.server.lines())
    cases = [("alt+1", "health 60 of 120, mana 80 of 80, movement 99 of 100, enemy: a giant rat, 40 %"),
             ("alt+2", "experience 45.3 %"),
             ("alt+5", "map: The Old Well, exits north, east and up"),
             ("alt+6", "hint buttons: Look"),
             ("alt+7", "function keys: F2 kick rat")]
    for keys, text in cases:
        start = len(s.events.log)
        s.key(keys)
        wait_for(lambda: text in s.announced(start), WAIT, "%s to say %r (heard %r)" % (keys, text, s.announced(start)))
    # A locked text stays locked through the keys; a letter unlocks it.
    s.key("Page_Up")
    s.description_becomes("Status bar", "conditions: asleep, text locked")
    start = len(s.events.log)
    s.key("alt+4")
    wait_for(lambda: "conditions: asleep, text locked" in s.announced(start), WAIT, "alt+4 to read the lock")
    s.key("alt+1")
    s.key("alt+3")
    wait_for(lambda: "group: Blind, health 50 of 100, mana 20 of 20, movement 30 of 40" in s.announced(start),
             WAIT, "alt+3 to read the group")
    check(s.accessible("Status bar").get_description() == "conditions: asleep, text locked",
          "a reading key unlocked the text")
    # The keys typed nothing and sent nothing.
    text_iface = cmd.get_text_iface()
    check(text_iface.get_text(0, -1) == "", "the input line holds %r" % text_iface.get_text(0, -1))
    check(s.server.lines()[sent:] == [] or all(l.startswith("qorin") for l in s.server.lines()[sent:]),
          "the keys sent %r" % s.server.lines()[sent:])


def test_dialog(s):
    # File > Disconnect asks first; its buttons are read with their mnemonics.
    s.key("alt+f")
    s.key("d")
    check_warning_dialog(s, "Disconnect Warning", [("Logoff", "l"), ("Disconnect", "d"), ("Cancel", "c")], check, WAIT)


def test_review(s):
    # Review on: Tab in the input line hands the keyboard to the game text,
    # a terminal the screen reader reads line by line.
    s.key("ctrl+k")
    s.xdotool("type", "--delay", "20", "//access review on")
    s.key("Return")
    s.wait_announced("Review is on (//access review on or off; when on, Tab goes round the texts and the "
                     "buttons)")
    s.server.send("review one\r\nreview two\r\nreview three\r\n")
    s.wait_announced("review three")
    start = len(s.events.log)
    s.key("Tab")
    wait_for(lambda: any(e["type"] == "object:state-changed:focused" and e["detail1"] == 1 and
                         e["name"] == "Game text review" and e["role"] == "terminal"
                         for e in s.events.log[start:]), WAIT, "the review terminal's focus")
    term = s.accessible("Game text review", "terminal")
    text = term.get_text_iface()

    def caret_line():
        r = text.get_string_at_offset(text.get_caret_offset(), Atspi.TextGranularity.LINE)
        return r.content.rstrip("\n")

    check(caret_line() == "review three", "review starts on %r" % caret_line())
    for keys, line in [("Up", "review two"), ("Up", "review one"), ("Down", "review two")]:
        start = len(s.events.log)
        s.key_focused(keys)
        wait_for(lambda: any(e["type"] == "object:text-caret-moved" and e["app"] == "morvane"
                             for e in s.events.log[start:]), WAIT, keys + " to move the caret")
        check(caret_line() == line, "%s: the caret is on %r, expected %r" % (keys, caret_line(), line))
    # A new line is inserted at the end, spoken as the terminal's own text
    # (no announcement as well), and the caret stays.
    start = len(s.events.log)
    s.server.send("review four\r\n")
    wait_for(lambda: any(e["type"] == "object:text-changed:insert" and e["role"] == "terminal" and
                         "review four" in (e["any"] or "") for e in s.events.log[start:]), WAIT,
             "the insert of the new line")
    check(caret_line() == "review two", "the caret moved to %r" % caret_line())
    check(not any("review four" in t for t in s.announced(start)), "the new line was announced as well")
    s.key_focused("End")
    wait_for(lambda: caret_line() == "review four", WAIT, "End to reach the last line")
    # Escape: the keyboard is back in the input line.
    cmd = s.accessible("Command", "text")
    s.key_focused("Escape")
    wait_for(lambda: cmd.get_state_set().contains(Atspi.StateType.FOCUSED), WAIT, "the input line's focus again")


def test_speech(s):
    # Speech through speech-dispatcher, which this session does not have
    # (none started, none spawned): one message, then nothing (text goes on
    # as before).
    start = len(s.events.log)
    s.key("ctrl+k")
    s.xdotool("type", "--delay", "20", "//access speech on")
    s.key("Return")
    s.wait_announced("Speech is on (//access speech on or off: game text spoken through speech-dispatcher)", start)
    wait_for(lambda: any(l.startswith("Speech: speech-dispatcher is not there, nothing is spoken (")
                         for l in s.lines_announced(start)), WAIT, "the message that speech is not there")
    s.server.send("after speech\r\n")
    s.wait_announced("after speech", start)
    said = [l for l in s.lines_announced(start) if l.startswith("Speech: ")]
    check(len(said) == 1, "the message came %d times" % len(said))
    # Control-Shift-Space (stop speaking) types nothing.
    cmd = s.accessible("Command", "text")
    s.key("ctrl+shift+space")
    s.server.send("after stop\r\n")
    s.wait_announced("after stop", start)
    check(cmd.get_text_iface().get_text(0, -1) == "", "the input line holds %r" % cmd.get_text_iface().get_text(0, -1))


def late_listener(client, fonts):
    """A screen reader started after the client: from then on the text is announced."""
    s = Session(client, fonts, listen_first=False)
    try:
        s.server.send("said to nobody\r\n")
        wait_for(lambda: s.accessible("Game text") is not None, WAIT, "the main display on the bus")
        s.events = Events()
        # The registry tells the client; the marker is resent until it is heard.
        heard = []

        def marker_heard():
            s.server.send("marker line\r\n")
            heard[:] = s.announced()
            return "marker line" in "\n".join(heard)
        wait_for(marker_heard, WAIT, "the marker after the listener came", step=0.2)
        check(not any("said to nobody" in t for t in s.announced()),
              "text from before anybody listened was kept: %r" % s.announced())
        print("ok: late listener")
        return 0
    except Exception:
        traceback.print_exc()
        print("FAILED: late listener")
        print(open(s.log_path).read())
        return 1
    finally:
        s.stop()


def main():
    if len(sys.argv) == 4 and sys.argv[3] == "--late-listener":
        return late_listener(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    if len(sys.argv) == 4 and sys.argv[3] == "--review":
        from review_checks import review_session
        return review_session(Session, os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    if len(sys.argv) == 4 and sys.argv[3] == "--speech":
        from speech_checks import speech_session
        return speech_session(Session, os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    if len(sys.argv) != 3:
        print("usage: screen_reader_e2e.py CLIENT FONTS_CONF [--late-listener | --review | --speech]", file=sys.stderr)
        return 2
    s = Session(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    failed = 0
    try:
        for name, fn in [("game text", lambda: test_game_text(s)), ("panes", lambda: test_panes(s))]:
            try:
                result = fn()
                print("ok:", name)
            except Exception:
                failed += 1
                print("FAILED:", name)
                traceback.print_exc()
                result = None
            if name == "panes":
                cmd = result
        for name, fn in [("keys", lambda: test_keys(s, cmd)), ("dialog", lambda: test_dialog(s)),
                         ("review", lambda: test_review(s)), ("speech", lambda: test_speech(s))]:
            try:
                fn()
                print("ok:", name)
            except Exception:
                failed += 1
                print("FAILED:", name)
                traceback.print_exc()
    finally:
        s.stop()
        if failed:
            print("--- client log ---")
            print(open(s.log_path).read())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
