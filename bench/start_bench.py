#!/usr/bin/env python3
"""Start-up benchmark: seconds from starting the client to its hello line.

Runs under an X display (scripts/with-xvfb.sh gives it one):

  FONTCONFIG_FILE=$PWD/tests/support/fonts.conf scripts/with-xvfb.sh \\
      python3 bench/start_bench.py [-n RUNS] CLIENT [OTHER_CLIENT]

Each run is a fresh client process with a fresh HOME (as a first start) that
connects to a loopback server on 127.0.0.1; the time is taken from just
before the process is started to the arrival of the first line it sends
(the hello line, "_qorin ..."), then the client is ended. One unmeasured run
first warms the display (see bench_server.py). With a second client the two
run in turn, A B A B ..., and the ratio A/B is printed pair by pair, so a
comparison holds while the machine's speed drifts: on a shared machine quote
the medians and the ratios of one run, never a single figure.
"""

import argparse
import os
import select
import socket
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_server import Client  # noqa: E402


def one_start(path, scratch, server, port, index):
    home = os.path.join(scratch, "home-%d" % index)
    log = os.path.join(scratch, "client-%d.log" % index)
    t0 = time.monotonic()
    client = Client(path, home, log, port, os.path.join(scratch, "client.pid"))
    conn = None
    try:
        deadline = t0 + 30
        while conn is None:
            if time.monotonic() > deadline or not client.alive():
                raise RuntimeError("the client did not connect (see %s)" % log)
            r, _, _ = select.select([server], [], [], 0.05)
            if r:
                conn, _ = server.accept()
        got = b""
        while b"\n" not in got:
            if time.monotonic() > deadline or not client.alive():
                raise RuntimeError("no hello line (see %s)" % log)
            r, _, _ = select.select([conn], [], [], 0.05)
            if r:
                data = conn.recv(4096)
                if not data:
                    raise RuntimeError("the client closed the connection")
                got += data
        return time.monotonic() - t0
    finally:
        if conn is not None:
            conn.close()
        client.stop()


def quartiles(values):
    v = sorted(values)
    return v[0], statistics.median(v), v[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-n", type=int, default=15, help="counted runs of each client (15)")
    parser.add_argument("client")
    parser.add_argument("other", nargs="?")
    args = parser.parse_args()
    clients = [os.path.abspath(args.client)] + ([os.path.abspath(args.other)] if args.other else [])

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    port = server.getsockname()[1]
    times = [[] for _ in clients]
    with tempfile.TemporaryDirectory(prefix="morvane-start-bench-") as scratch:
        index = 0
        one_start(clients[0], scratch, server, port, index)  # warm-up, not counted
        for _ in range(args.n):
            for k, path in enumerate(clients):
                index += 1
                times[k].append(one_start(path, scratch, server, port, index))
    server.close()

    for k, path in enumerate(clients):
        lo, med, hi = quartiles(times[k])
        print("%s %s: start to hello line min %.3f s, median %.3f s, max %.3f s (%d runs)"
              % ("AB"[k], path, lo, med, hi, len(times[k])))
    if len(clients) == 2:
        ratios = [a / b for a, b in zip(times[0], times[1])]
        lo, med, hi = quartiles(ratios)
        print("ratio A/B pair by pair: min %.3f, median %.3f, max %.3f" % (lo, med, hi))
    return 0


if __name__ == "__main__":
    sys.exit(main())
