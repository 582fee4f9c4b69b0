#!/usr/bin/env python3
"""Whole-client benchmark: a loopback game server that feeds the real client.

Started by bench/client_bench.sh, which owns the Xvfb display and the
temporary folder; this program owns the listening socket and the client
processes. Each phase is a fresh client process with a fresh HOME, so every
phase starts from the same first-run state and its peak RSS (VmHWM, which a
process cannot lower) belongs to that phase alone.

Phases (BENCH_PHASES, default all five):
  flood    BENCH_FLOOD_MIB MiB (default 20) of coloured MUD text, written as
           fast as the client takes it (TCP flow control does the pacing);
           done when the client has read every byte and gone quiet.
           Meanwhile, when xdotool is there, a short line is typed into our
           client every second; the time from the last key to the line
           reaching this server is the input line's delay under the flood.
  trickle  the same text at BENCH_TRICKLE_RATE bytes/s (default 100,000) for
           BENCH_TRICKLE_SECONDS (default 60).
  idle     connected, nothing sent, for BENCH_IDLE_SECONDS (default 60).
  walk     logged in with every pane on (the channel window too); each
           second a step round a square: two lines of text, a "map" that
           slides (every other one also fades), "dirs" and "hp", for
           BENCH_WALK_SECONDS (default 60).
  chat     logged in with every pane on and a popup window open; three
           channel lines ("chdiv") and one popup line ("append") a second,
           the popup's whole list anew every 10 s ("divert"), for
           BENCH_CHAT_SECONDS (default 60).

Other clients: flood, trickle and idle also run, each right after ours and
against this same server, for the terminal clients of BENCH_PEERS (default
"tt++ tf5": TinTin++ and TinyFugue) that are installed. Each runs on a
pseudo-terminal whose output this program reads and throws away, so no
terminal emulator draws it and only the peer's own process is measured.
Walk and chat need our panes: ours only.

Before the phases one unmeasured client run warms the display up (see
main). Everything is measured from outside the client, through /proc: CPU is
utime + stime of /proc/PID/stat (all threads, in clock ticks), RSS is VmRSS
and VmHWM of /proc/PID/status. The table at the end gives, per phase and
client, CPU seconds per MiB (flood) or % of one core (the others), peak RSS,
and the ratio of ours to each other client.

Wire, server to client: plain text with ANSI SGR escapes, one parameter per
escape (ESC [ 1 m, ESC [ 32 m, ESC [ 0 m), lines of 20 to 120 visible
characters ending in CR LF like most MUDs, and now and then a prompt
("<100hp 80mv> ") without a line end; the next output then starts with CR LF.
The text never holds ';' (the client's tag marker), 0xFF (telnet IAC) or
0x07 (bell), so the whole stream is shown as text. Walk and chat add our
tagged messages (";s" NAME ";" PAYLOAD ";e" NAME ";", ";t" NAME ";").
Client to server: the hello line and later pings; read and thrown away.
"""

import argparse
import collections
import fcntl
import os
import random
import select
import signal
import shutil
import socket
import struct
import subprocess
import sys
import termios
import threading
import time

# --- text -------------------------------------------------------------------

WORDS = (
    "the a an of to and in on at with from you your see is are here there it "
    "north south east west up down door gate path road room hall stair tower "
    "old dark cold quiet narrow wide stone wooden iron rusty broken small large "
    "rat goblin guard merchant priest wizard dragon wolf spider bandit knight "
    "sword shield dagger torch rope coin coins gold silver potion scroll ring "
    "says tells shouts whispers attacks hits misses slashes pierces dodges "
    "parries flees arrives leaves enters falls dies kneels laughs sighs nods "
    "you're can't won't it's there's "
    "Aldric Brenna Corvin Dalia Elric Fenna Garrick Hesta Ivo Jorun Kessa "
    "Obvious exits: [north] [east] (glowing) (humming) -- ! ? , . ' \" - "
    "12 37 100 250 1024"
).split()

SGR_COLOURS = [31, 32, 33, 34, 35, 36, 37]


def sgr(n):
    """One escape, one parameter."""
    return "\x1b[%dm" % n


def make_line(rng):
    """One MUD line of 20 to 120 visible characters, maybe coloured."""
    target = rng.randint(20, 120)
    words = rng.choices(WORDS, k=target // 3 + 4)
    text = " ".join(words)[:target].rstrip()
    while len(text) < target:  # a cut after a space: pad back to the length
        text += "."
    style = rng.random()
    if style < 0.35:
        return text
    if style < 0.75:
        # whole line in one colour, sometimes bold
        head = (sgr(1) if rng.random() < 0.4 else "") + sgr(rng.choice(SGR_COLOURS))
        return head + text + sgr(0)
    # a few coloured spans inside the line, cut at spaces
    spaces = [i for i, c in enumerate(text) if c == " "]
    cuts = sorted(rng.sample(spaces, min(len(spaces), rng.randint(1, 4))))
    out = []
    last = 0
    for cut in cuts:
        out.append(text[last:cut])
        if rng.random() < 0.3:
            out.append(sgr(1))
        out.append(sgr(rng.choice(SGR_COLOURS)))
        last = cut
    out.append(text[last:])
    out.append(sgr(0))
    return "".join(out)


def make_session(seed, size):
    """At least size bytes of session text, the same for the same seed."""
    rng = random.Random(seed)
    parts = []
    total = 0
    hp, mv = 100, 80
    while total < size:
        line = make_line(rng) + "\r\n"
        if rng.random() < 0.12:
            hp = max(1, min(250, hp + rng.randint(-15, 12)))
            mv = max(0, min(120, mv + rng.randint(-6, 6)))
            # prompt without line end; the next output opens with CR LF
            line += "<%dhp %dmv> " % (hp, mv) + "\r\n"
        data = line.encode("ascii")
        parts.append(data)
        total += len(data)
    return b"".join(parts)


# --- /proc ------------------------------------------------------------------


def cpu_ticks(pid):
    """utime + stime of the whole process, in clock ticks; None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    # The command name may hold spaces and parentheses: split after the last ')'.
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])  # fields 14 and 15 of stat(5)


def status_kib(pid, key):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def tcp_queues(server_port, client_port):
    """(bytes the server has not had acknowledged, bytes the client has not
    read) for the one connection, from /proc/net/tcp; None when not found.
    On loopback an acknowledged byte sits in the client's receive queue, so
    both at zero means the client has read everything."""
    tx = rx = None
    try:
        with open("/proc/net/tcp") as f:
            next(f)
            for row in f:
                fields = row.split()
                local = int(fields[1].split(":")[1], 16)
                remote = int(fields[2].split(":")[1], 16)
                txq, rxq = (int(v, 16) for v in fields[4].split(":"))
                if local == server_port and remote == client_port:
                    tx = txq
                elif local == client_port and remote == server_port:
                    rx = rxq
    except OSError:
        return None
    if tx is None or rx is None:
        return None
    return tx, rx


# --- the client -------------------------------------------------------------


class Stop(Exception):
    pass


def on_signal(signum, frame):
    # Once: the clean-up that follows must not be cut short by a second one.
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    raise Stop("signal %d" % signum)


class Client:
    def __init__(self, path, home, log_path, port, pid_file, tick_log=None):
        for sub in ("", "/.config", "/.cache", "/.local/share"):
            os.makedirs(home + sub, exist_ok=True)
        env = dict(os.environ)
        env.pop("XDG_RUNTIME_DIR", None)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": home + "/.config",
            "XDG_CACHE_HOME": home + "/.cache",
            "XDG_DATA_HOME": home + "/.local/share",
            "GDK_BACKEND": "x11",
            "MORVANE_SERVER": "127.0.0.1:%d" % port,
            "MORVANE_WEB": "127.0.0.1:1",  # nothing listens (and the benchmark asks for no sound)
        })
        # The toolkit's accessibility bridge stays off unless the run is to
        # have a screen reader listening (bench/access_bench.py sets
        # BENCH_AT_BRIDGE=1 for those runs).
        if os.environ.get("BENCH_AT_BRIDGE", "") == "1":
            env.pop("NO_AT_BRIDGE", None)
        else:
            env["NO_AT_BRIDGE"] = "1"
        if tick_log:
            env["MORVANE_TICK_LOG"] = tick_log  # the main loop's tick gaps, every 250 ticks
        self.log = open(log_path, "ab")
        # Its own session and process group: a Ctrl-C on the terminal reaches
        # the scripts, which then end the client themselves, in order.
        self.proc = subprocess.Popen([path], env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        self.pid = self.proc.pid
        self.pid_file = pid_file
        with open(pid_file, "w") as f:
            f.write("%d\n%s\n" % (self.pid, path))

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        """SIGTERM to its group, SIGKILL after 5 s."""
        if self.proc.poll() is None:
            try:
                os.killpg(self.pid, signal.SIGTERM)
            except OSError:
                pass
            deadline = time.monotonic() + 5
            while self.proc.poll() is None and time.monotonic() < deadline:
                time.sleep(0.05)
        try:
            os.killpg(self.pid, signal.SIGKILL)  # also whatever it left behind
        except OSError:
            pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        self.log.close()
        try:
            os.unlink(self.pid_file)
        except OSError:
            pass


# --- other clients -----------------------------------------------------------

# Terminal clients measured under the same loads, where installed: the
# program's name, then its arguments for a connection to 127.0.0.1:PORT.
# TinTin++: -G no greeting screen, -e runs the session command. TinyFugue: -f
# no personal config file, -q quiet login; its visual mode (status line,
# input region) stays on as a player has it.
PEERS = {
    "tt++": lambda port: ["-G", "-e", "#session bench 127.0.0.1 %d" % port],
    "tf5": lambda port: ["-f", "-q", "127.0.0.1", str(port)],
}
PEER_COLUMNS, PEER_ROWS = 120, 40


def find_peer(name):
    """The peer's path, or None; Debian puts both in /usr/games."""
    return shutil.which(name) or shutil.which(name, path="/usr/games")


class Peer:
    """A terminal MUD client on a pseudo-terminal of its own whose output a
    thread of this program reads and throws away: no terminal emulator draws
    it, so the peer's own CPU (the process measured, like ours, through
    /proc) is all that counts. The pty is its controlling terminal, 120 x 40,
    TERM=xterm. Same interface as Client."""

    def __init__(self, name, path, home, log_path, port, pid_file):
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ)
        for key in ("DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR"):
            env.pop(key, None)
        env.update({"HOME": home, "TERM": "xterm", "COLUMNS": str(PEER_COLUMNS), "LINES": str(PEER_ROWS)})
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", PEER_ROWS, PEER_COLUMNS, 0, 0))

        def controlling_tty():  # after the new session's setsid
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        try:
            self.proc = subprocess.Popen([path] + PEERS[name](port), env=env, cwd=home, stdin=slave, stdout=slave,
                                         stderr=slave, start_new_session=True, preexec_fn=controlling_tty)
        except OSError as e:
            os.close(master)
            raise RuntimeError("%s did not start: %s" % (path, e))
        finally:
            os.close(slave)
        self.master = master
        self.pid = self.proc.pid
        self.pid_file = pid_file
        self.log_path = log_path
        self.screen_bytes = 0
        self.screen_tail = b""
        with open(pid_file, "w") as f:
            f.write("%d\n%s\n" % (self.pid, path))
        self.reader = threading.Thread(target=self._read_screen, daemon=True)
        self.reader.start()

    def _read_screen(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:  # EIO once the peer and its children are gone
                return
            if not data:
                return
            self.screen_bytes += len(data)
            self.screen_tail = (self.screen_tail + data)[-4096:]

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        """SIGTERM to its group, SIGKILL after 5 s; the last 4 KiB it wrote to
        its terminal go to its log."""
        for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            if self.proc.poll() is not None:
                break
            try:
                os.killpg(self.pid, sig)
            except OSError:
                pass
            try:
                self.proc.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                pass
        self.reader.join(timeout=5)  # ends at EIO once nothing holds the terminal open
        os.close(self.master)
        with open(self.log_path, "ab") as f:
            f.write(b"--- %d bytes written to the terminal; the last of them:\n" % self.screen_bytes)
            f.write(self.screen_tail + b"\n")
        try:
            os.unlink(self.pid_file)
        except OSError:
            pass


# --- measuring --------------------------------------------------------------

QUIET_WINDOW = 1.0       # seconds
QUIET_SHARE = 0.05       # of one core
SAMPLE_PERIOD = 0.1      # seconds


class Watch:
    """CPU samples of the client, taken every SAMPLE_PERIOD.

    "Quiet" is the rule for both "settled before the first byte" and "done
    with the flood": over the last QUIET_WINDOW seconds the client used at
    most QUIET_SHARE of one core, and at the start of that window the
    condition ready() already held (for the flood: every byte written and
    none left unread in the connection). A strictly unchanged CPU time would
    never come: the idle client's 20 ms timer alone costs about 1.4 % of a
    core, a tick or two of 10 ms each second. 5 % is well above that and far
    below a client that is still working through text. The end of the work is
    the start of the quiet window: its time and CPU count, not the second of
    idling spent proving it.
    """

    def __init__(self, client, clk_tck, conn=None):
        self.client = client
        self.clk = clk_tck
        self.conn = conn
        self.samples = collections.deque()
        self.received = b""
        self.typed_seen = {}  # "typed N" line number -> time it arrived
        self.lines = collections.deque(maxlen=200)  # the last lines the client sent

    def drain(self):
        """Read what the client sent: the last lines are kept (pings and the
        like), the arrival of each "typed N" line is noted."""
        if self.conn is None:
            return
        while True:
            r, _, _ = select.select([self.conn], [], [], 0)
            if not r:
                return
            try:
                data = self.conn.recv(65536)
            except BlockingIOError:
                return
            if not data:
                raise RuntimeError("the client closed the connection")
            now = time.monotonic()
            self.received = (self.received + data)[-4096:]
            while b"\n" in self.received:
                line, self.received = self.received.split(b"\n", 1)
                line = line.strip()
                self.lines.append(line)
                if line.startswith(b"typed ") and line[6:].isdigit():
                    self.typed_seen.setdefault(int(line[6:]), now)

    def sample(self, ready=True):
        ticks = cpu_ticks(self.client.pid)
        if ticks is None or not self.client.alive():
            raise RuntimeError("the client exited (see its log)")
        now = time.monotonic()
        self.samples.append((now, ticks, ready))
        while len(self.samples) > 2 and now - self.samples[1][0] >= QUIET_WINDOW:
            self.samples.popleft()
        return now, ticks

    def quiet_since(self):
        """(time, ticks) at the start of a quiet window ending now, or None."""
        if len(self.samples) < 2:
            return None
        t0, c0, ready0 = self.samples[0]
        t1, c1, _ = self.samples[-1]
        if not ready0 or t1 - t0 < QUIET_WINDOW:
            return None
        if (c1 - c0) / self.clk > QUIET_SHARE * (t1 - t0):
            return None
        return t0, c0

    def wait_quiet(self, limit, ready=lambda: True):
        self.samples.clear()
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            self.drain()
            self.sample(ready())
            found = self.quiet_since()
            if found:
                return found
            time.sleep(SAMPLE_PERIOD)
        return None


def client_window():
    """The X window id of the client's main window, or None (no xdotool, no
    window)."""
    try:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Morvane"],
                             capture_output=True, timeout=10).stdout.split()
    except (OSError, subprocess.TimeoutExpired):
        return None
    return out[0].decode() if out else None


class Typist:
    """Types "typed N" and Return into the client every PERIOD seconds with
    xdotool, one process at a time, and keeps when each line's last key went
    in. Does nothing when xdotool or the window is missing, or with
    BENCH_TYPING=0."""

    PERIOD = 1.0

    def __init__(self):
        self.proc = None
        self.count = 0
        self.done_at = {}  # N -> time the keys of "typed N" were all sent
        self.next_at = time.monotonic() + self.PERIOD
        self.window = None
        if os.environ.get("BENCH_TYPING", "") == "0":  # a flood without typing
            return
        self.window = client_window()

    def step(self):
        if self.window is None:
            return
        if self.proc is not None:
            if self.proc.poll() is None:
                return
            self.done_at[self.count] = time.monotonic()
            self.proc = None
        if time.monotonic() >= self.next_at:
            self.next_at += self.PERIOD
            self.count += 1
            script = "xdotool windowfocus --sync %s && xdotool type --delay 1 'typed %d' && xdotool key Return" % (
                self.window, self.count)
            self.proc = subprocess.Popen(["sh", "-c", script], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def delays_ms(self, seen):
        """Delay of each typed line that went in, None for one never seen."""
        return [None if n not in seen else max(0.0, (seen[n] - t) * 1000.0) for n, t in sorted(self.done_at.items())]


def accept_client(server, client, limit):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if not client.alive():
            raise RuntimeError("the client exited before connecting (see its log)")
        r, _, _ = select.select([server], [], [], 0.2)
        if r:
            conn, _ = server.accept()
            conn.setblocking(False)
            return conn
    raise RuntimeError("the client did not connect within %d s" % limit)


def wait_hello(conn, client, limit):
    """The client's first line, sent on its first tick after connecting."""
    got = b""
    deadline = time.monotonic() + limit
    while b"\n" not in got and time.monotonic() < deadline:
        if not client.alive():
            raise RuntimeError("the client exited (see its log)")
        r, _, _ = select.select([conn], [], [], 0.2)
        if r:
            data = conn.recv(4096)
            if not data:
                raise RuntimeError("the client closed the connection")
            got += data
    if b"\n" not in got:
        raise RuntimeError("no hello line within %d s" % limit)
    return got.split(b"\n", 1)[0].decode("ascii", "replace")


# --- the server's tags --------------------------------------------------------


def tag(name, payload=None):
    """One tagged message: ";s" NAME ";" PAYLOAD ";e" NAME ";", or without a
    payload ";t" NAME ";". A payload holds no ';'."""
    if payload is None:
        return ";t%s;" % name
    return ";s%s;%s;e%s;" % (name, payload, name)


# The "config" targets that switch a pane on.
ALL_PANES = ("automap", "hint_buttons", "fkey_buttons", "status_bar", "popup_buttons", "direction_buttons",
             "exp_bar")


def all_panes_on():
    """Every pane the server can switch on, as a game server does with
    "config" messages; then a vital bar value and the sky."""
    return ("".join(tag("config", "%s enable" % target) for target in ALL_PANES) +
            tag("hp", "100 120 50 60 70 80") + tag("skystate", "110 4 720 12:00 pm"))


def write_character_config(home, name):
    """The character's file, written before the client starts: it switches
    the channel window on, which no "config" message does."""
    folder = os.path.join(home, ".Morvane")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".cfg"), "w") as f:
        f.write("<single_config>\n    <name>%s</name>\n    <channel_window_enable>1</channel_window_enable>\n"
                "</single_config>\n" % name)


WALK_STEPS = "BBCCDDAA"  # east, east, south, south, west, west, north, north
WALK_DELTA = {"A": (0, -1), "B": (1, 0), "C": (0, 1), "D": (-1, 0)}


def make_map(px, py, slide, fade=""):
    """A "map" payload (the automap's grammar) of 11 x 11 rooms around world
    room (px, py): every room present, terrain by position, a road along
    every fifth row and column, walls here and there, closed corners; fade is
    the trailer ("A" growing square, "B" shrinking, "" none)."""
    def terrain(x, y):
        return (x // 3 * 5 + y // 2 * 3) % 33

    def wall(x, y):
        return 4 if (x * 7 + y * 5) % 11 == 0 else 0

    ox, oy = px - 5, py - 5
    out = [slide]
    for j in range(12):
        out.append("".join(chr(64 + wall(ox + i, oy + j)) for i in range(11)) + "\n")
    for j in range(11):
        out.append("".join(chr(64 + wall(ox + i + 3, oy + j)) for i in range(12)) + "\n")
    for _ in range(2):
        for j in range(12):
            out.append(chr(64 | 4) * 12 + "\n")
    for j in range(11):
        row = []
        for i in range(11):
            x, y = ox + i, oy + j
            roads = 2 if x % 5 == 0 or y % 5 == 0 else 0
            row.append(chr(64 + terrain(x, y)) + chr(64 + roads) + chr(64 + 1 + (x * 7 + y * 13) % 58) + "@")
        out.append("".join(row) + "\n")
    out.append(fade)
    return "".join(out)


def exits_letters(mask):
    """The two letters of a "dirs" exit set: high five bits first, "A" = 0."""
    return chr(65 + (mask >> 5 & 31)) + chr(65 + (mask & 31))


class Walk:
    """The walk phase's server: every PERIOD one step round a square, as a
    game sends a move: a line of room text, the new "map" (every map slides;
    every other one also fades, growing and shrinking in turn), "dirs" with
    the room's exits, "hp" with new values, a second line of text."""

    PERIOD = 1.0

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.px = self.py = 0
        self.steps = 0

    def setup(self):
        return ""

    def step(self):
        i = self.steps
        self.steps += 1
        slide = WALK_STEPS[i % len(WALK_STEPS)]
        self.px += WALK_DELTA[slide][0]
        self.py += WALK_DELTA[slide][1]
        fade = ("A" if i // 2 % 2 == 0 else "B") if i % 2 else ""
        # the four straight exits and up, then the four diagonals and down:
        # every direction button changes at every step
        exits = (0b0101010101 << (i % 2)) & 0x3FF
        hp = "%d 250 %d 120 %d 100" % (250 - i % 40 * 3, 120 - i % 17 * 2, 100 - i % 23)
        return (make_line(self.rng) + "\r\n" + tag("map", make_map(self.px, self.py, slide, fade)) +
                tag("dirs", "on " + exits_letters(exits)) + tag("hp", hp) + make_line(self.rng) + "\r\n")


CHANNELS = ("auction", "gossip", "newbie")
POPUP = "who"
SPEAKERS = WORDS[WORDS.index("Aldric"):WORDS.index("Kessa") + 1]


class Chat:
    """The chat phase's server: a popup window "who" (made with
    "window_create"; the benchmark opens it as a player does), then every
    PERIOD one line, in turn on each of the three channels ("chdiv" ...
    "chudiv") and into the popup ("append" ... "unappend"): three channel
    lines and one popup line a second. Every 10 s the popup's whole list is
    sent anew instead ("divert" ... "undivert")."""

    PERIOD = 0.25
    LIST_EVERY = 40  # steps

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.steps = 0

    def setup(self):
        # name, title, columns and rows, refresh command, options
        return tag("window_create", "%s\nWho is on\n60 16\nwho\n\n" % POPUP)

    def who_list(self):
        return tag("divert", POPUP) + "".join(
            "%-8s %s\r\n" % (name, make_line(self.rng)) for name in SPEAKERS) + tag("undivert")

    def step(self):
        i = self.steps
        self.steps += 1
        slot = i % (len(CHANNELS) + 1)
        if slot < len(CHANNELS):
            channel = CHANNELS[slot]
            return (tag("chdiv", channel) + "[%s] %s: " % (channel, self.rng.choice(SPEAKERS)) +
                    make_line(self.rng) + "\r\n" + tag("chudiv"))
        if i % self.LIST_EVERY == self.LIST_EVERY - 1:
            return self.who_list()
        return tag("append", POPUP) + "%s arrives. " % self.rng.choice(SPEAKERS) + make_line(self.rng) + "\r\n" + \
            tag("unappend")


def open_popup(watch, number, limit=20):
    """Opens popup window `number` as a player does (Control-number) and
    waits for the client's "qorinwindow open" line. False without xdotool,
    without the window or when no such line came."""
    window = client_window()
    if window is None:
        return False
    try:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=10)
        subprocess.run(["xdotool", "key", "ctrl+%d" % number], capture_output=True, timeout=10)
    except (OSError, subprocess.TimeoutExpired):
        return False
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        watch.drain()
        if any(line.startswith(b"qorinwindow open ") for line in watch.lines):
            return True
        time.sleep(0.05)
    return False


def mib(kib):
    return None if kib is None else kib / 1024.0


def run_phase(name, who, args, session, server, port):
    """One phase with a fresh client: ours when who is None, else the peer of
    that name (PEERS). The tagged traffic, logins and panes are ours only."""
    label = who or "morvane"
    home = os.path.join(args.dir, "home-%s-%s" % (name, label))
    log = os.path.join(args.dir, "client-%s-%s.log" % (name, label))
    result = {"phase": name, "client": label, "log": log}
    tick_log = os.path.join(args.dir, "ticks-%s.txt" % name) if who is None else None
    traffic = {"walk": Walk, "chat": Chat}.get(name)
    traffic = traffic(args.seed) if traffic else None
    if who is None:
        # BENCH_LOGIN=NAME logs the character in before the phase (walk and
        # chat always log in, as Walker and Chatter, with every pane on);
        # BENCH_SCRIPT=FILE becomes that character's script, to measure what
        # triggers cost.
        login = {"walk": "Walker", "chat": "Chatter"}.get(name, os.environ.get("BENCH_LOGIN", ""))
        every_pane = traffic is not None or os.environ.get("BENCH_ALL_PANES", "") == "1"
        script = os.environ.get("BENCH_SCRIPT", "")
        if login and script:
            os.makedirs(os.path.join(home, ".Morvane", "scripts"), exist_ok=True)
            shutil.copyfile(script, os.path.join(home, ".Morvane", "scripts", login + ".lua"))
        if traffic is not None:
            # The channel window too; BENCH_ALL_PANES keeps to the panes the
            # server switches on, as the idle figure has always been taken.
            write_character_config(home, login)
        client = Client(args.client, home, log, port, os.path.join(args.dir, "client.pid"), tick_log)
    else:
        client = Peer(who, args.peers[who], home, log, port, os.path.join(args.dir, "client.pid"))
    conn = None
    try:
        conn = accept_client(server, client, 60)
        client_port = conn.getpeername()[1]
        watch = Watch(client, args.clk_tck, conn)
        if who is None:
            hello = wait_hello(conn, client, 20)
            print("  %s/%s: connected, hello %r" % (name, label, hello), flush=True)
            if login:
                conn.sendall((tag("login", login) + (all_panes_on() if every_pane else "")).encode())
            if traffic is not None:
                conn.sendall(traffic.setup().encode("ascii"))
            if name == "chat":
                # The popup is opened once the client has worked through the
                # login; the server answers the window's refresh command with
                # the whole list.
                watch.wait_quiet(30)
                result["popup_open"] = open_popup(watch, 1)
                if not result["popup_open"]:
                    print("  chat: warning: the popup window did not open (xdotool?); its text still arrives",
                          flush=True)
                conn.sendall(traffic.who_list().encode("ascii"))
        else:
            print("  %s/%s: connected (pid %d)" % (name, label, client.pid), flush=True)
        if watch.wait_quiet(30) is None:
            print("  %s/%s: warning: the client's CPU did not settle within 30 s" % (name, label), flush=True)
        result["start_rss"] = mib(status_kib(client.pid, "VmRSS"))

        def all_read():
            """Everything written is read: on loopback an acknowledged byte
            sits in the client's receive queue, so both queues at zero mean
            the client has read it all."""
            q = tcp_queues(port, client_port)
            return q is not None and q == (0, 0)

        t_start, c_start = watch.sample()
        if name == "warm-up":
            t_end, c_end = t_start, c_start
        elif name == "flood":
            data = memoryview(session)[:args.flood_bytes]
            sent = 0
            send_deadline = t_start + 1200
            typist = Typist() if who is None else None

            def typing():
                if typist is not None:
                    typist.step()

            while sent < len(data):
                typing()
                if time.monotonic() > send_deadline:
                    raise RuntimeError("flood: only %d of %d bytes written in 1200 s" % (sent, len(data)))
                r, w, _ = select.select([conn], [conn], [], SAMPLE_PERIOD)
                if r:
                    watch.drain()
                if w:
                    try:
                        sent += conn.send(data[sent:sent + 65536])
                    except BlockingIOError:
                        pass
                if not client.alive():
                    raise RuntimeError("the client exited during the flood (see its log)")
            t_written = time.monotonic()
            result["written_s"] = t_written - t_start
            # The client works through what its socket holds long after the
            # last byte was written: the typing goes on until it is read.
            drain_deadline = time.monotonic() + 600
            while not all_read() and time.monotonic() < drain_deadline:
                typing()
                watch.drain()
                if not client.alive():
                    raise RuntimeError("the client exited during the flood (see its log)")
                time.sleep(0.02)
            if typist is not None:
                # The last line typed may still be on its way.
                give_up = time.monotonic() + 5
                while typist.proc is not None and time.monotonic() < give_up:
                    typist.step()
                    watch.drain()
                    time.sleep(0.02)
                while time.monotonic() < give_up and any(n not in watch.typed_seen for n in typist.done_at):
                    watch.drain()
                    time.sleep(0.02)
                result["typed_ms"] = typist.delays_ms(watch.typed_seen)

            end = watch.wait_quiet(600, all_read)
            if end is None:
                raise RuntimeError("flood: the client was not done 600 s after the last byte")
            t_end, c_end = end
            result["bytes"] = len(data)
            result["drain_s"] = max(0.0, t_end - t_written)
        elif name == "trickle":
            rate = args.trickle_rate
            total = int(rate * args.trickle_seconds)
            data = memoryview(session)[:total]
            sent = 0
            while True:
                now = time.monotonic()
                elapsed = now - t_start
                if elapsed >= args.trickle_seconds:
                    break
                due = min(total, int(rate * elapsed))
                # a full socket just delays the rest to the next step; bytes
                # owed stay owed
                while sent < due:
                    try:
                        sent += conn.send(data[sent:due])
                    except BlockingIOError:
                        break
                watch.drain()
                if not client.alive():
                    raise RuntimeError("the client exited during the trickle (see its log)")
                time.sleep(0.02)
            t_end, c_end = watch.sample()
            result["bytes"] = sent
            q = tcp_queues(port, client_port)
            result["unread_at_end"] = None if q is None else q[0] + q[1] + (total - sent)
        elif traffic is not None:
            seconds = args.walk_seconds if name == "walk" else args.chat_seconds
            next_step = t_start
            sent = 0
            while time.monotonic() - t_start < seconds:
                if time.monotonic() >= next_step:
                    data = traffic.step().encode("ascii")
                    conn.sendall(data)
                    sent += len(data)
                    next_step += traffic.PERIOD
                watch.drain()
                if not client.alive():
                    raise RuntimeError("the client exited during the %s (see its log)" % name)
                time.sleep(0.02)
            t_end, c_end = watch.sample()
            result["steps"] = traffic.steps
            result["bytes"] = sent
            result["all_read_at_end"] = all_read()
        else:
            while time.monotonic() - t_start < args.idle_seconds:
                watch.drain()
                if not client.alive():
                    raise RuntimeError("the client exited while idle (see its log)")
                time.sleep(0.2)
            t_end, c_end = watch.sample()
        result["wall_s"] = t_end - t_start
        result["cpu_s"] = (c_end - c_start) / args.clk_tck
        result["end_rss"] = mib(status_kib(client.pid, "VmRSS"))
        result["peak_rss"] = mib(status_kib(client.pid, "VmHWM"))
    finally:
        if conn is not None:
            conn.close()
        client.stop()
    if who is not None:
        result["screen_bytes"] = client.screen_bytes
    result["ticks"] = None
    if tick_log:
        try:
            with open(tick_log) as f:
                result["ticks"] = f.read().strip()
        except OSError:
            pass
    return result


def fmt(value, pattern):
    return "-" if value is None else format(value, pattern)


def report(r):
    name = "%s (%s)" % (r["phase"], r["client"])
    if "error" in r:
        print("%s: FAILED: %s (log: %s)" % (name, r["error"], r["log"]), flush=True)
        return
    print("%s:" % name)
    if r["phase"] == "flood":
        mibs = r["bytes"] / 1048576.0
        print("  bytes written       %d (%.2f MiB), all written after %.2f s; all read by the client"
              % (r["bytes"], mibs, r["written_s"]))
        print("  wall                %.2f s (%.2f s after the last byte was written), %.3f MiB/s"
              % (r["wall_s"], r["drain_s"], mibs / r["wall_s"]))
        print("  client CPU          %.2f s, %.4f s per MiB" % (r["cpu_s"], r["cpu_s"] / mibs))
        typed = r.get("typed_ms") or []
        got = sorted(d for d in typed if d is not None)
        if typed:
            print("  typed lines         %d typed, %d reached the server; delay after the last key: "
                  "median %s ms, max %s ms" % (len(typed), len(got), fmt(got[len(got) // 2] if got else None, ".0f"),
                                               fmt(got[-1] if got else None, ".0f")))
    else:
        if r["phase"] == "trickle":
            print("  bytes written       %d, unread at the end: %s" % (r["bytes"], r["unread_at_end"]))
        if r["phase"] in ("walk", "chat"):
            print("  %-19s %d (%d bytes), all read at the end: %s"
                  % ("steps sent" if r["phase"] == "walk" else "messages sent", r["steps"], r["bytes"],
                     "yes" if r["all_read_at_end"] else "no"))
        if "popup_open" in r:
            print("  popup window        %s" % ("opened" if r["popup_open"] else "NOT opened (text went to it hidden)"))
        print("  wall                %.2f s" % r["wall_s"])
        print("  client CPU          %.2f s, %.2f %% of one core" % (r["cpu_s"], 100.0 * r["cpu_s"] / r["wall_s"]))
    if "screen_bytes" in r:
        print("  terminal output     %d bytes (read and thrown away)" % r["screen_bytes"])
    if r.get("ticks"):
        print("  tick gaps (ms)      %s" % r["ticks"])
    print("  RSS                 start %s MiB, end %s MiB, peak (VmHWM) %s MiB"
          % (fmt(r["start_rss"], ".1f"), fmt(r["end_rss"], ".1f"), fmt(r["peak_rss"], ".1f")), flush=True)


def cpu_figure(r):
    """CPU s per MiB for the flood, % of a core for the other phases."""
    if r["phase"] == "flood":
        return r["cpu_s"] / (r["bytes"] / 1048576.0)
    return 100.0 * r["cpu_s"] / r["wall_s"]


def ratio(ours, theirs):
    """ours / theirs as text; "-" where either is missing, "inf" where the
    other client used nothing measurable (less than one clock tick)."""
    if ours is None or theirs is None:
        return "-"
    if theirs == 0:
        return "inf" if ours > 0 else "-"
    return "%.2f" % (ours / theirs)


def table(results):
    """One row per phase and client: CPU s per MiB for the flood, % of a
    core otherwise, peak RSS, and on each other client's row the ratio of
    ours to its figures (above 1: ours uses more)."""
    print()
    print("| phase   | client  | wall s | CPU s  | CPU s/MiB | % core | start RSS MiB | peak RSS MiB "
          "| ours/it CPU | ours/it RSS |")
    print("|---------|---------|-------:|-------:|----------:|-------:|--------------:|-------------:"
          "|------------:|------------:|")
    ours = {r["phase"]: r for r in results if r["client"] == "morvane" and "error" not in r}
    for r in results:
        if "error" in r:
            print("| %-7s | %-7s | failed: %s |" % (r["phase"], r["client"], r["error"]))
            continue
        figure = cpu_figure(r)
        per_mib = "%.4f" % figure if r["phase"] == "flood" else "-"
        core = "-" if r["phase"] == "flood" else "%.2f" % figure
        cpu_ratio = rss_ratio = "-"
        mine = ours.get(r["phase"])
        if r["client"] != "morvane" and mine is not None:
            cpu_ratio = ratio(cpu_figure(mine), figure)
            rss_ratio = ratio(mine["peak_rss"], r["peak_rss"])
        print("| %-7s | %-7s | %6.1f | %6.2f | %9s | %6s | %13s | %12s | %11s | %11s |"
              % (r["phase"], r["client"], r["wall_s"], r["cpu_s"], per_mib, core,
                 fmt(r["start_rss"], ".1f"), fmt(r["peak_rss"], ".1f"), cpu_ratio, rss_ratio))
    sys.stdout.flush()


def env_number(name, default, kind=float):
    value = os.environ.get(name, "")
    return kind(value) if value.strip() else default


PHASES = ("flood", "trickle", "idle", "walk", "chat")
PEER_PHASES = ("flood", "trickle", "idle")  # the others need our panes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--client", required=True)
    parser.add_argument("--dir", required=True, help="scratch folder (homes, logs)")
    parser.add_argument("--clk-tck", type=int, required=True)
    args = parser.parse_args()
    args.flood_bytes = int(env_number("BENCH_FLOOD_MIB", 20.0) * 1048576)
    args.trickle_seconds = env_number("BENCH_TRICKLE_SECONDS", 60.0)
    args.trickle_rate = env_number("BENCH_TRICKLE_RATE", 100000.0)
    args.idle_seconds = env_number("BENCH_IDLE_SECONDS", 60.0)
    args.walk_seconds = env_number("BENCH_WALK_SECONDS", 60.0)
    args.chat_seconds = env_number("BENCH_CHAT_SECONDS", 60.0)
    args.seed = seed = env_number("BENCH_SEED", 20240611, int)
    phases = os.environ.get("BENCH_PHASES", " ".join(PHASES)).split()
    for p in phases:
        if p not in PHASES:
            parser.error("unknown phase %r in BENCH_PHASES" % p)
    args.peers = {}
    for name in os.environ.get("BENCH_PEERS", " ".join(PEERS)).split():
        if name not in PEERS:
            parser.error("unknown client %r in BENCH_PEERS (known: %s)" % (name, " ".join(PEERS)))
        path = find_peer(name)
        if path:
            args.peers[name] = path
        else:
            print("%s is not installed: not measured" % name, flush=True)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    # The whole session is made before any client runs, so making it costs
    # the measured client nothing; the trickle sends the start of it.
    need = max(args.flood_bytes if "flood" in phases else 0,
               int(args.trickle_rate * args.trickle_seconds) if "trickle" in phases else 0)
    session = make_session(seed, need) if need else b""

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    port = server.getsockname()[1]
    print("server on 127.0.0.1:%d, client %s, CLK_TCK %d, seed %d, other clients: %s"
          % (port, args.client, args.clk_tck, seed,
             ", ".join("%s (%s)" % item for item in args.peers.items()) or "none"), flush=True)

    # The machines are shared: the load around the run belongs with its figures.
    print("load average before: %.2f %.2f %.2f" % os.getloadavg(), flush=True)
    results = []
    failed = False
    try:
        # The first GTK client on a fresh X server probes OpenGL (Mesa's
        # software renderer pulls in libLLVM, some 50 MiB of RSS) and leaves
        # the answer on the root window for later clients, as on any desktop
        # where some GTK program ran before. An unmeasured client run pays for
        # that once, so no phase depends on its place in the order.
        print("warm-up ...", flush=True)
        try:
            r = run_phase("warm-up", None, args, session, server, port)
            print("  warm-up: RSS %s MiB after start-up" % fmt(r["start_rss"], ".1f"), flush=True)
        except RuntimeError as e:
            print("warm-up: FAILED: %s" % e, flush=True)
            return 1
        # Phase by phase, each client in turn, so that a comparison holds
        # while the shared machine's load drifts.
        for name in phases:
            for who in [None] + (list(args.peers) if name in PEER_PHASES else []):
                label = who or "morvane"
                print("phase %s, %s ..." % (name, label), flush=True)
                try:
                    r = run_phase(name, who, args, session, server, port)
                except RuntimeError as e:
                    r = {"phase": name, "client": label, "error": str(e),
                         "log": os.path.join(args.dir, "client-%s-%s.log" % (name, label))}
                    failed = True
                results.append(r)
                report(r)
    except Stop as e:
        print("stopped (%s)" % e, file=sys.stderr, flush=True)
        return 130
    finally:
        server.close()
    table(results)
    print("load average after: %.2f %.2f %.2f" % os.getloadavg(), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
