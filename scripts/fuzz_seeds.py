#!/usr/bin/env python3
"""Seeds the fuzz corpora from the practice world's own traffic.

Starts build/morvane-practice on a free port of 127.0.0.1, logs a player in,
plays a fixed round of commands (walking, talking, fighting, lists, popups),
records every byte the server sends, then writes:
  fuzz/corpus/stream/practice-N   the raw stream in pieces of at most 16 KiB
  fuzz/corpus/ansi/practice-N     the text between the tags
  fuzz/corpus/<dir>/<tag>-N       each tag's payload, for the program that
                                  reads that tag (with its selector byte)
  fuzz/corpus/session/practice-N  the conversation as whole-session steps:
                                  what the server sent, then the line typed,
                                  in slices of a few commands each
Bounded: every wait has a time limit; the server is stopped at the end.

    scripts/fuzz_seeds.py [PRACTICE_SERVER]
"""
import os
import re
import select
import socket
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERVER = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "build", "morvane-practice")

# tag name -> (corpus folder, selector byte prepended or None)
TAGS = {
    "map": ("map", None),
    "hp": ("vitals", b"\x00"),
    "enemyhp": ("vitals", b"\x01"),
    "xpp": ("vitals", b"\x02"),
    "event": ("colorflash", None),
    "login": ("tag_words", b"\x01"),
    "dirs": ("tag_words", b"\x02"),
    "config": ("tag_words", b"\x03"),
}
EXTRA_TAGS = {
    "group": ("status_tags", b"\x00"),
    "skystate": ("status_tags", b"\x01"),
    "icons": ("status_tags", b"\x02"),
    "window_create": ("window_create", None),
    "votemenu": ("votemenu", None),  # the number, a NUL, then the payload
    "sound": ("sound", b"\x01"),
}

COMMANDS = ["look", "who", "n", "e", "s", "w", "n", "n", "say hello there", "exits", "s", "s", "kill rat",
            "n", "w", "e", "help", "tutorial", "tutorial", "tutorial", "tutorial", "tutorial", "tutorial",
            "tutorial", "tutorial", "tutorial", "tutorial", "tutorial", "tutorial", "tutorial", "score",
            "inventory", "gossip hi", "n", "n", "ne", "sw", "u", "d", "sound door",
            "qorinwindow open who", "who", "qorinwindow open score", "score", "qorinwindow close who", "who",
            "quit"]

# Session steps (fuzz/fuzz_session.cpp): the start byte (connected), server
# bytes (kind 0, tick after: 0x80, two length bytes), a typed line (kind 7:
# the choice byte, a length byte).
SESSION_START = b"\x01"
SESSION_SLICE = 6  # commands per seed


def session_server(data):
    out = bytearray()
    for i in range(0, len(data), 8191):
        piece = data[i:i + 8191]
        out += bytes([0x80, len(piece) & 0xFF, len(piece) >> 8]) + piece
    return bytes(out)


def session_typed(line):
    line = line[:255]
    return bytes([7, 0, len(line)]) + line


def read_for(conn, seconds, into):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([conn], [], [], 0.05)
        if r:
            data = conn.recv(65536)
            if not data:
                return False
            into.extend(data)
    return True


def main():
    proc = subprocess.Popen([SERVER, "--port", "0"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        port = None
        end = time.monotonic() + 10
        while port is None and time.monotonic() < end:
            line = proc.stdout.readline().decode(errors="replace")
            m = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
            if m:
                port = int(m.group(1))
        if port is None:
            sys.exit("fuzz_seeds: the practice server did not start")
        conn = socket.create_connection(("127.0.0.1", port), timeout=5)
        stream = bytearray()
        conn.sendall(b"_qorin 0123456789abcdef0123456789abcdef 0.989-mac-dev-7\n")
        read_for(conn, 1.0, stream)
        # (line typed, what the server sent after it); the greeting first
        exchanges = [(None, bytes(stream))]
        for line in ["Seeder", "secret"] + COMMANDS:
            conn.sendall(line.encode() + b"\n")
            before = len(stream)
            going = read_for(conn, 0.6, stream)
            exchanges.append((line.encode(), bytes(stream[before:])))
            if not going:
                break
        conn.close()
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()

    corpus = os.path.join(REPO, "fuzz", "corpus")
    def put(folder, name, data):
        os.makedirs(os.path.join(corpus, folder), exist_ok=True)
        with open(os.path.join(corpus, folder, name), "wb") as f:
            f.write(data)

    data = bytes(stream)
    for i in range(0, len(data), 16384):
        put("stream", "practice-%d" % (i // 16384), data[i:i + 16384])
    tags = {**TAGS, **EXTRA_TAGS}
    counts = {}
    text = bytearray()
    pos = 0
    pattern = re.compile(rb";s([^;]{1,63});([^;]*);e[^;]*;|;t([^;]{1,63});")
    for m in pattern.finditer(data):
        text.extend(data[pos:m.start()])
        pos = m.end()
        name = (m.group(1) or m.group(3)).decode(errors="replace")
        payload = m.group(2) or b""
        if name.startswith("votemenu"):
            key = "votemenu"
        elif name.startswith("bf") or (name.startswith("b") and name[1:].isdigit()):
            key = "button"
        else:
            key = name
        if key not in tags:
            continue
        folder, selector = tags[key]
        n = counts.get(key, 0)
        counts[key] = n + 1
        if key == "votemenu":
            payload = name[8:].encode() + b"\0" + payload
        if n < 8:  # a few of each are enough seeds
            put(folder, "%s-%d" % (key, n), (selector or b"") + payload)
    text.extend(data[pos:])
    # The login comes first in every slice, so each one plays logged in.
    login = session_server(exchanges[0][1])
    for line, answer in exchanges[1:3]:
        login += session_typed(line) + session_server(answer)
    rest = exchanges[3:]
    for n, i in enumerate(range(0, len(rest), SESSION_SLICE)):
        seed = SESSION_START + login
        for line, answer in rest[i:i + SESSION_SLICE]:
            seed += session_typed(line) + session_server(answer)
        put("session", "practice-%d" % n, seed)
    for i in range(0, min(len(text), 4 * 16384), 16384):
        put("ansi", "practice-%d" % (i // 16384), bytes(text[i:i + 16384]))
    print("fuzz_seeds: %d bytes of traffic; tags: %s" % (len(data), ", ".join(
        "%s %d" % kv for kv in sorted(counts.items()))))


if __name__ == "__main__":
    main()
