# The pieces of an end-to-end test through the accessibility bus: Xvfb, the
# AT-SPI bus and registry, an AT-SPI listener registered before the client
# starts, a scripted game server on 127.0.0.1 and the client itself.
# Run the test under `dbus-run-session --` (a private session bus that dies
# with it) and with /usr/bin/python3 (the one that has gi). Every wait polls a
# condition with a deadline; nothing sleeps for a fixed time.
import os
import socket
import subprocess
import tempfile
import threading
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def wait_for(pred, timeout, what, step=0.02):
    """Polls pred (pumping the GLib main loop) until true or the deadline."""
    end = time.monotonic() + timeout
    ctx = GLib.MainContext.default()
    while True:
        while ctx.pending():
            ctx.iteration(False)
        value = pred()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        ctx.iteration(False)
        time.sleep(step)


def check_warning_dialog(s, title, buttons, check, timeout):
    """A warning dialog of the client that is showing: each button is read
    with its Alt mnemonic, and Alt+C (Cancel) closes it without sending
    anything to the server. buttons: (label, mnemonic letter) pairs."""
    dialog = s.accessible(title)
    for label, binding in buttons:
        b = s.accessible(label, "push button")
        action = b.get_action_iface()
        keys = action.get_key_binding(0) if action else ""
        check(("<alt>" + binding) in keys.lower(), "%s: key binding %r" % (label, keys))
    sent = len(s.server.lines())
    s.key_in("^%s$" % title, "alt+c")
    wait_for(lambda: not dialog.get_state_set().contains(Atspi.StateType.SHOWING), timeout, "the dialog to close")
    check(s.server.lines()[sent:] == [], "Cancel sent %r" % s.server.lines()[sent:])


class Processes:
    """Processes this test started, ended by their ids in reverse order."""

    def __init__(self):
        self.procs = []

    def start(self, argv, **kw):
        p = subprocess.Popen(argv, **kw)
        self.procs.append(p)
        return p

    def stop_all(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)


def start_xvfb(procs, workdir):
    r, w = os.pipe()
    procs.start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(workdir, "xvfb.log"), "w"))
    os.close(w)
    data = b""
    end = time.monotonic() + 15
    while not data.endswith(b"\n"):
        if time.monotonic() > end:
            raise AssertionError("Xvfb did not start")
        chunk = os.read(r, 16)
        if not chunk:
            raise AssertionError("Xvfb did not start")
        data += chunk
    os.close(r)
    return ":" + data.decode().strip()


def dbus_answers(argv):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=5).returncode == 0


def start_accessibility_bus(procs, env):
    procs.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"], env=env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    address = {}

    def bus_address():
        r = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=5)
        if r.returncode == 0 and r.stdout.strip():
            address["a"] = r.stdout.decode().strip()
            return True
        return False

    wait_for(bus_address, 15, "the accessibility bus")
    wait_for(lambda: dbus_answers(
        ["dbus-send", "--bus=" + address["a"], "--print-reply", "--dest=org.a11y.atspi.Registry",
         "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Properties.Get",
         "string:org.a11y.atspi.Accessible", "string:Name"]), 15, "the AT-SPI registry")
    return address["a"]


class Events:
    """Every AT-SPI event of the kinds a screen reader listens to, in order."""

    KINDS = ["object:announcement", "object:text-changed:insert", "object:state-changed:showing",
             "object:state-changed:focused", "object:text-caret-moved"]

    def __init__(self):
        self.log = []
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in self.KINDS:
            self.listener.register(kind)

    def on_event(self, e):
        entry = {"type": e.type, "detail1": e.detail1, "any": None, "name": None, "role": None,
                 "app": None}
        try:
            if e.type.startswith("object:announcement") or e.type.startswith("object:text-changed"):
                entry["any"] = e.any_data
            src = e.source
            entry["role"] = src.get_role_name()
            entry["name"] = src.get_name()
            entry["app"] = src.get_application().get_name()
        except Exception as ex:  # the object may be gone already
            entry["error"] = str(ex)
        self.log.append(entry)

    def of_app(self, app):
        return [e for e in self.log if e["app"] == app]


class GameServer:
    """A scripted server for one client on 127.0.0.1 (port 0)."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(1)
        self.port = self.sock.getsockname()[1]
        self.conn = None
        self.received = b""
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        self.conn, _ = self.sock.accept()
        while True:
            try:
                data = self.conn.recv(4096)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.received += data

    def lines(self):
        with self.lock:
            return self.received.decode("latin-1").replace("\r", "").split("\n")[:-1]

    def send(self, data):
        self.conn.sendall(data.encode("latin-1") if isinstance(data, str) else data)

    def tag(self, name, payload):
        self.send(";s%s;%s;e%s;" % (name, payload, name))

    def bare_tag(self, name):
        self.send(";t%s;" % name)


def find_app(name, timeout=15):
    def look():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        return None
    return wait_for(look, timeout, "the application " + name + " on the bus")


def walk(acc, depth=0, out=None):
    """Every accessible below acc (depth first), with its depth."""
    if out is None:
        out = []
    out.append((depth, acc))
    try:
        n = acc.get_child_count()
    except Exception:
        n = 0
    for i in range(n):
        c = acc.get_child_at_index(i)
        if c is not None:
            walk(c, depth + 1, out)
    return out


def new_workdir():
    return tempfile.mkdtemp(prefix="morvane-a11y-")
