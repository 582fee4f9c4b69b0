#!/usr/bin/python3
"""What a listening screen reader costs the client in a flood.

Started by bench/access_bench.sh under `dbus-run-session --` (a private
session bus that ends with the run). Runs the flood phase of
bench/bench_server.py again and again in one run, alternating two ways:
  plain     the toolkit's accessibility bridge off (NO_AT_BRIDGE=1), as the
            whole-client benchmark runs it;
  listener  the bridge on, the accessibility bus and registry up, and a
            listener process (this file with --listen) registered for
            object:announcement, object:text-changed:insert and
            object:state-changed:showing before the client starts. It reads
            what a screen reader reads: the text of each announcement and
            insert, and the name of each notification that shows (a call
            back into the client, as Orca makes).
Prints CPU s per MiB of each run, the medians of both ways and their ratio,
and what the listener received: events, characters, and how many announced
lines are lines of the flood (the client paces and trims what it announces
in a flood, so the characters are a small share of the bytes sent).

The listener writes its counts to COUNTS (JSON, replaced every 0.2 s) and the
announced text to TEXT; this program reads both between runs.
"""

import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import types

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tests", "access"))

KINDS = ("object:announcement", "object:text-changed:insert", "object:state-changed:showing")


# --- the listener process ----------------------------------------------------

def listen(folder):
    from atspi_session import Atspi, GLib

    counts = {"events": 0, "chars": 0, "errors": 0, "by_kind": {}, "last": 0.0}
    text = open(os.path.join(folder, "announced.txt"), "a")

    def on_event(e):
        kind = e.type
        counts["events"] += 1
        k = counts["by_kind"].setdefault(kind, {"events": 0, "chars": 0})
        k["events"] += 1
        said = None
        try:
            if kind.startswith("object:state-changed:showing"):
                # A notification child shows: its name is the text.
                if e.detail1:
                    said = e.source.get_name()
            else:
                said = e.any_data
        except Exception:  # the client (and the object) may be gone already
            counts["errors"] += 1
        if isinstance(said, str) and said:
            k["chars"] += len(said)
            counts["chars"] += len(said)
            if kind.startswith("object:announcement"):
                text.write(said + "\n")
        counts["last"] = time.monotonic()

    def dump():
        text.flush()
        tmp = os.path.join(folder, "counts.tmp")
        with open(tmp, "w") as f:
            json.dump(counts, f)
        os.replace(tmp, os.path.join(folder, "counts.json"))
        return True

    listener = Atspi.EventListener.new(on_event)
    for kind in KINDS:
        listener.register(kind)
    dump()  # also says "registered" to the other side
    loop = GLib.MainLoop()
    GLib.timeout_add(200, dump)
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, loop.quit)
    loop.run()
    dump()
    return 0


# --- the benchmark -------------------------------------------------------------

def read_counts(folder):
    try:
        with open(os.path.join(folder, "counts.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def wait_listener_done(folder, limit=30.0):
    """Waits until the listener has taken no event for a second (its queue
    is empty; the client is gone by then), at most limit seconds."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        c = read_counts(folder)
        if c is not None and time.monotonic() - c["last"] > 1.0:
            return c
        time.sleep(0.1)
    return read_counts(folder)


def visible_lines(data):
    """The flood's lines as the player sees them: escapes out, trimmed."""
    text = re.sub(r"\x1b\[\d*m", "", data.decode("ascii"))
    return set(line.strip() for line in text.split("\r\n") if line.strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--client")
    parser.add_argument("--listen", metavar="FOLDER")
    args = parser.parse_args()
    if args.listen:
        return listen(args.listen)

    import bench_server as bs
    from atspi_session import Processes, start_accessibility_bus, start_xvfb, wait_for

    flood_mib = float(os.environ.get("BENCH_FLOOD_MIB", "") or 5)
    reps = int(os.environ.get("BENCH_REPS", "") or 2)
    seed = int(os.environ.get("BENCH_SEED", "") or 20240611)
    signal.signal(signal.SIGTERM, bs.on_signal)
    signal.signal(signal.SIGINT, bs.on_signal)

    work = tempfile.mkdtemp(prefix="morvane-access-bench-")
    procs = Processes()
    server = None
    results = []
    try:
        display = start_xvfb(procs, work)
        os.environ["DISPLAY"] = display
        os.environ.pop("NO_AT_BRIDGE", None)
        os.environ.pop("BENCH_AT_BRIDGE", None)
        # The bus launcher puts its socket in $XDG_RUNTIME_DIR/at-spi (else
        # in ~/.cache/at-spi, where another run's bus would be replaced).
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        bus = start_accessibility_bus(procs, dict(os.environ, XDG_RUNTIME_DIR=runtime))
        listen_dir = os.path.join(work, "listener")
        os.makedirs(listen_dir)
        procs.start([sys.executable, os.path.abspath(__file__), "--listen", listen_dir],
                    stdout=open(os.path.join(work, "listener.log"), "w"), stderr=subprocess.STDOUT)
        wait_for(lambda: read_counts(listen_dir) is not None, 15, "the listener")

        flood_bytes = int(flood_mib * 1048576)
        session = bs.make_session(seed, flood_bytes)
        lines_sent = visible_lines(session[:flood_bytes])
        server = bs.socket.socket(bs.socket.AF_INET, bs.socket.SOCK_STREAM)
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        port = server.getsockname()[1]
        print("display %s, accessibility bus %s, server 127.0.0.1:%d, flood %.1f MiB, %d repetitions"
              % (display, bus, port, flood_mib, reps), flush=True)

        def run(n, way):
            folder = os.path.join(work, "run-%02d-%s" % (n, way))
            os.makedirs(folder)
            ns = types.SimpleNamespace(client=args.client, dir=folder, clk_tck=os.sysconf("SC_CLK_TCK"),
                                       flood_bytes=flood_bytes)
            if way == "listener":
                os.environ["BENCH_AT_BRIDGE"] = "1"
            else:
                os.environ.pop("BENCH_AT_BRIDGE", None)
            before = wait_listener_done(listen_dir)
            text_path = os.path.join(listen_dir, "announced.txt")
            offset = os.path.getsize(text_path)
            phase = "warm-up" if way == "warm-up" else "flood"
            r = bs.run_phase(phase, None, ns, session, server, port)
            after = wait_listener_done(listen_dir)
            r["way"] = way
            r["events"] = after["events"] - before["events"]
            r["chars"] = after["chars"] - before["chars"]
            r["errors"] = after["errors"] - before["errors"]
            r["by_kind"] = {k: (v["events"] - before["by_kind"].get(k, {}).get("events", 0),
                                v["chars"] - before["by_kind"].get(k, {}).get("chars", 0))
                            for k, v in after["by_kind"].items()}
            with open(text_path) as f:
                f.seek(offset)
                said = [line.strip() for line in f.read().split("\n") if line.strip()]
            r["lines"] = len(said)
            r["lines_of_flood"] = sum(1 for line in said if line in lines_sent)
            return r

        print("warm-up ...", flush=True)
        run(0, "warm-up")
        n = 0
        for rep in range(reps):
            ways = ("plain", "listener") if rep % 2 == 0 else ("listener", "plain")
            for way in ways:
                n += 1
                r = run(n, way)
                mibs = r["bytes"] / 1048576.0
                r["per_mib"] = r["cpu_s"] / mibs
                results.append(r)
                kinds = ", ".join("%s %d ev %d ch" % (k.split(":", 1)[1], e, c)
                                  for k, (e, c) in sorted(r["by_kind"].items()) if e)
                print("%-8s CPU %6.2f s  %.4f s/MiB  wall %6.2f s  events %d (%s)  chars %d (%.2f %% of bytes)"
                      "  lines %d, of the flood %d  errors %d  %s"
                      % (way, r["cpu_s"], r["per_mib"], r["wall_s"], r["events"], kinds or "none", r["chars"],
                         100.0 * r["chars"] / r["bytes"], r["lines"], r["lines_of_flood"], r["errors"],
                         r.get("ticks") or "no ticks logged"), flush=True)
    except bs.Stop as e:
        print("stopped (%s)" % e, file=sys.stderr, flush=True)
        return 130
    except RuntimeError as e:
        print("FAILED: %s (scratch folder %s)" % (e, work), flush=True)
        os.environ["BENCH_KEEP"] = "1"
        return 1
    finally:
        if server is not None:
            server.close()
        procs.stop_all()
        if os.environ.get("BENCH_KEEP", "") == "1":
            print("scratch folder kept: %s" % work, file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)

    plain = [r["per_mib"] for r in results if r["way"] == "plain"]
    heard = [r["per_mib"] for r in results if r["way"] == "listener"]
    print()
    print("| way      | runs | CPU s/MiB each | median |")
    print("|----------|-----:|----------------|-------:|")
    for way, v in (("plain", plain), ("listener", heard)):
        print("| %-8s | %4d | %s | %.4f |" % (way, len(v), " ".join("%.4f" % x for x in v), statistics.median(v)))
    ratio = statistics.median(heard) / statistics.median(plain)
    pairs = [b["per_mib"] / a["per_mib"] for a, b in
             (sorted(results[i:i + 2], key=lambda r: r["way"] != "plain") for i in range(0, len(results), 2))]
    print("ratio listener / plain: %.3f (medians); pair by pair %s" % (ratio, " ".join("%.3f" % p for p in pairs)))
    bad = [r for r in results if r["way"] == "listener" and (r["events"] == 0 or r["lines_of_flood"] == 0)]
    leaked = [r for r in results if r["way"] == "plain" and r["events"]]
    if bad:
        print("WARNING: %d listener run(s) received no flood text" % len(bad))
    if leaked:
        print("WARNING: %d plain run(s) sent events" % len(leaked))
    return 1 if bad or leaked else 0


if __name__ == "__main__":
    sys.exit(main())
