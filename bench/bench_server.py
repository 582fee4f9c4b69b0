#!/usr/bin/env python3
"""Whole-client benchmark: a loopback game server that feeds the real client.

Started by bench/client_bench.sh, which owns the Xvfb display and the
temporary folder; this program owns the listening socket and the client
processes. Each phase is a fresh client process with a fresh HOME, so every
phase starts from the same first-run state and its peak RSS (VmHWM, which a
process cannot lower) belongs to that phase alone.

Phases:
  flood    BENCH_FLOOD_MIB MiB (default 20) of coloured MUD text, written as
           fast as the client takes it (TCP flow control does the pacing).
           Meanwhile, when xdotool is there, a short line is typed into the
           client every second; the time from the last key to the line
           reaching this server is the input line's delay under the flood.
  trickle  the same text at BENCH_TRICKLE_RATE bytes/s (default 100,000) for
           BENCH_TRICKLE_SECONDS (default 60).
  idle     connected, nothing sent, for BENCH_IDLE_SECONDS (default 60).
  walk     logged in, one "map" tag a second (a step of a walk round a
           square, so every map slides) for BENCH_WALK_SECONDS (default 60).

Before the phases one unmeasured client run warms the display up (see
main). Everything is measured from outside the client, through /proc: CPU is
utime + stime of /proc/PID/stat (all threads, in clock ticks), RSS is VmRSS
and VmHWM of /proc/PID/status.

Wire, server to client: plain text with ANSI SGR escapes, one parameter per
escape (ESC [ 1 m, ESC [ 32 m, ESC [ 0 m), lines of 20 to 120 visible
characters ending in CR LF like most MUDs, and now and then a prompt
("<100hp 80mv> ") without a line end; the next output then starts with CR LF.
The text never holds ';' (the client's tag marker), 0xFF (telnet IAC) or
0x07 (bell), so the whole stream is shown as text.
Client to server: the hello line and later pings; read and thrown away.
"""

import argparse
import collections
import os
import random
import select
import signal
import shutil
import socket
import subprocess
import sys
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
            f.write("%d\n" % self.pid)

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

    def drain(self):
        """Read what the client sent: the hello line and pings are dropped,
        the arrival of each "typed N" line is noted."""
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


class Typist:
    """Types "typed N" and Return into the client every PERIOD seconds with
    xdotool, one process at a time, and keeps when each line's last key went
    in. Does nothing when xdotool or the window is missing, or with
    BENCH_TYPING=0."""

    PERIOD = 1.0

    def __init__(self):
        self.window = None
        self.proc = None
        self.count = 0
        self.done_at = {}  # N -> time the keys of "typed N" were all sent
        self.next_at = time.monotonic() + self.PERIOD
        if os.environ.get("BENCH_TYPING", "") == "0":  # a flood without typing
            return
        try:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Morvane"],
                                 capture_output=True, timeout=10).stdout.split()
            self.window = out[0].decode() if out else None
        except (OSError, subprocess.TimeoutExpired):
            self.window = None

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


# The "config" targets that switch a pane on.
ALL_PANES = ("automap", "hint_buttons", "fkey_buttons", "status_bar", "popup_buttons", "direction_buttons",
             "exp_bar")

WALK_STEPS = "BBCCDDAA"  # east, east, south, south, west, west, north, north
WALK_DELTA = {"A": (0, -1), "B": (1, 0), "C": (0, 1), "D": (-1, 0)}


def make_map(px, py, slide):
    """A "map" payload (the automap's grammar) of 11 x 11 rooms around world
    room (px, py): every room present, terrain by position, a road along
    every fifth row and column, walls here and there, closed corners."""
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
    return "".join(out)


def mib(kib):
    return None if kib is None else kib / 1024.0


def run_phase(name, args, session, server, port):
    home = os.path.join(args.dir, "home-" + name)
    log = os.path.join(args.dir, "client-%s.log" % name)
    result = {"phase": name, "log": log}
    tick_log = os.path.join(args.dir, "ticks-%s.txt" % name)
    # BENCH_LOGIN=NAME logs the character in before the phase (the walk
    # phase always logs in as Walker); BENCH_SCRIPT=FILE becomes that
    # character's script, to measure what triggers cost.
    login = "Walker" if name == "walk" else os.environ.get("BENCH_LOGIN", "")
    script = os.environ.get("BENCH_SCRIPT", "")
    if login and script:
        os.makedirs(os.path.join(home, ".Morvane", "scripts"), exist_ok=True)
        shutil.copyfile(script, os.path.join(home, ".Morvane", "scripts", login + ".lua"))
    client = Client(args.client, home, log, port, os.path.join(args.dir, "client.pid"), tick_log)
    conn = None
    try:
        conn = accept_client(server, client, 60)
        client_port = conn.getpeername()[1]
        hello = wait_hello(conn, client, 20)
        print("  %s: connected, hello %r" % (name, hello), flush=True)
        if login:
            conn.sendall(b";slogin;" + login.encode() + b";elogin;")
            if os.environ.get("BENCH_ALL_PANES", "") == "1":
                # Every pane the server can switch on, as a game server does
                # with "config" messages; then a vital bar value and the sky.
                for target in ALL_PANES:
                    conn.sendall((";sconfig;%s enable;econfig;" % target).encode())
                conn.sendall(b";shp;100 120 50 60 70 80;ehp;;sskystate;110 4 720 12:00 pm;eskystate;")
        watch = Watch(client, args.clk_tck, conn)
        if watch.wait_quiet(30) is None:
            print("  %s: warning: the client's CPU did not settle within 30 s" % name, flush=True)
        result["start_rss"] = mib(status_kib(client.pid, "VmRSS"))

        t_start, c_start = watch.sample()
        if name == "warm-up":
            t_end, c_end = t_start, c_start
        elif name == "flood":
            data = memoryview(session)[:args.flood_bytes]
            sent = 0
            send_deadline = t_start + 1200
            typist = Typist()
            while sent < len(data):
                typist.step()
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
            def all_read_now():
                q = tcp_queues(port, client_port)
                return q is not None and q == (0, 0)

            drain_deadline = time.monotonic() + 600
            while not all_read_now() and time.monotonic() < drain_deadline:
                typist.step()
                watch.drain()
                if not client.alive():
                    raise RuntimeError("the client exited during the flood (see its log)")
                time.sleep(0.02)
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

            def all_read():
                q = tcp_queues(port, client_port)
                return q is not None and q == (0, 0)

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
        elif name == "walk":
            px = py = steps = 0
            next_step = t_start
            while time.monotonic() - t_start < args.walk_seconds:
                if time.monotonic() >= next_step:
                    slide = WALK_STEPS[steps % len(WALK_STEPS)]
                    px += WALK_DELTA[slide][0]
                    py += WALK_DELTA[slide][1]
                    conn.sendall((";smap;" + make_map(px, py, slide) + ";emap;").encode("ascii"))
                    steps += 1
                    next_step += 1.0
                watch.drain()
                if not client.alive():
                    raise RuntimeError("the client exited during the walk (see its log)")
                time.sleep(0.02)
            t_end, c_end = watch.sample()
            result["steps"] = steps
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
    try:
        with open(tick_log) as f:
            result["ticks"] = f.read().strip()
    except OSError:
        result["ticks"] = None
    return result


def fmt(value, pattern):
    return "-" if value is None else format(value, pattern)


def report(r):
    name = r["phase"]
    if "error" in r:
        print("%s: FAILED: %s (log: %s)" % (name, r["error"], r["log"]), flush=True)
        return
    print("%s:" % name)
    if name == "flood":
        mibs = r["bytes"] / 1048576.0
        print("  bytes written       %d (%.2f MiB), all written after %.2f s" % (r["bytes"], mibs, r["written_s"]))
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
        if name == "trickle":
            print("  bytes written       %d, unread at the end: %s" % (r["bytes"], r["unread_at_end"]))
        if name == "walk":
            print("  maps sent           %d" % r["steps"])
        print("  wall                %.2f s" % r["wall_s"])
        print("  client CPU          %.2f s, %.2f %% of one core" % (r["cpu_s"], 100.0 * r["cpu_s"] / r["wall_s"]))
    if r.get("ticks"):
        print("  tick gaps (ms)      %s" % r["ticks"])
    print("  RSS                 start %s MiB, end %s MiB, peak (VmHWM) %s MiB"
          % (fmt(r["start_rss"], ".1f"), fmt(r["end_rss"], ".1f"), fmt(r["peak_rss"], ".1f")), flush=True)


def table(results):
    print()
    print("| phase   | wall s | CPU s  | CPU s/MiB | % core | start RSS MiB | peak RSS MiB |")
    print("|---------|-------:|-------:|----------:|-------:|--------------:|-------------:|")
    for r in results:
        if "error" in r:
            print("| %-7s | failed: %s |" % (r["phase"], r["error"]))
            continue
        per_mib = core = "-"
        if r["phase"] == "flood":
            per_mib = "%.4f" % (r["cpu_s"] / (r["bytes"] / 1048576.0))
        else:
            core = "%.2f" % (100.0 * r["cpu_s"] / r["wall_s"])
        print("| %-7s | %6.1f | %6.2f | %9s | %6s | %13s | %12s |"
              % (r["phase"], r["wall_s"], r["cpu_s"], per_mib, core,
                 fmt(r["start_rss"], ".1f"), fmt(r["peak_rss"], ".1f")))
    sys.stdout.flush()


def env_number(name, default, kind=float):
    value = os.environ.get(name, "")
    return kind(value) if value.strip() else default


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
    seed = env_number("BENCH_SEED", 20240611, int)
    phases = os.environ.get("BENCH_PHASES", "flood trickle idle").split()
    for p in phases:
        if p not in ("flood", "trickle", "idle", "walk"):
            parser.error("unknown phase %r in BENCH_PHASES" % p)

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
    print("server on 127.0.0.1:%d, client %s, CLK_TCK %d, seed %d"
          % (port, args.client, args.clk_tck, seed), flush=True)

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
            r = run_phase("warm-up", args, session, server, port)
            print("  warm-up: RSS %s MiB after start-up" % fmt(r["start_rss"], ".1f"), flush=True)
        except RuntimeError as e:
            print("warm-up: FAILED: %s" % e, flush=True)
            return 1
        for name in phases:
            print("phase %s ..." % name, flush=True)
            try:
                r = run_phase(name, args, session, server, port)
            except RuntimeError as e:
                r = {"phase": name, "error": str(e),
                     "log": os.path.join(args.dir, "client-%s.log" % name)}
                failed = True
            results.append(r)
            report(r)
    except Stop as e:
        print("stopped (%s)" % e, file=sys.stderr, flush=True)
        return 130
    finally:
        server.close()
    table(results)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
