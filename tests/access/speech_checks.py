# Speech mode with a real speech-dispatcher (run by screen_reader_e2e.py
# --speech): a private speech-dispatcher on a socket of its own whose output
# module (sd_generic) appends each text it is given to a file instead of
# playing it (ALSA's null device: no sound card here). The client, told
# "//access speech on", connects and speaks the game text in order; urgent
# news (a fight starting) is spoken too; Control-Shift-Space types nothing.
import os
import shutil
import subprocess
import traceback

from atspi_session import wait_for

WAIT = 15


def start_speech_dispatcher(procs, workdir):
    conf = os.path.join(workdir, "speechd")
    os.makedirs(os.path.join(conf, "modules"), exist_ok=True)
    socket_path = os.path.join(conf, "speechd.sock")
    said = os.path.join(conf, "said.txt")
    with open(os.path.join(conf, "speechd.conf"), "w") as f:
        f.write('CommunicationMethod "unix_socket"\n'
                'SocketPath "%s"\n'
                'AudioOutputMethod "alsa"\n'
                'AudioALSADevice "null"\n'
                'AddModule "capture" "sd_generic" "capture.conf"\n'
                'DefaultModule capture\n'
                'DefaultLanguage "en"\n' % socket_path)
    with open(os.path.join(conf, "modules", "capture.conf"), "w") as f:
        # Each text on a line of its own; C.UTF-8 asks for language "c".
        f.write('GenericExecuteSynth "printf \'%%s\\\\n\' \\\'$DATA\\\' >> %s"\n'
                'AddVoice "en" "MALE1" "capture"\n'
                'DefaultVoice "capture"\n'
                'GenericLanguage "en" "en" "utf-8"\n'
                'GenericLanguage "c" "en" "utf-8"\n' % said)
    procs.start(["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-S", socket_path, "-L", conf,
                 "-m", "/usr/lib/speech-dispatcher-modules"],
                stdout=open(os.path.join(conf, "out.txt"), "w"), stderr=subprocess.STDOUT)
    wait_for(lambda: os.path.exists(socket_path), WAIT, "speech-dispatcher's socket")
    return "unix_socket:" + socket_path, said


def spoken(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return [l.strip() for l in f.read().split("\n") if l.strip()]


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def speech_session(session_class, client, fonts):
    if not shutil.which("speech-dispatcher"):
        print("speech-dispatcher is not installed")
        return 77
    holder = {}

    def before_client(procs, workdir, env):
        holder["address"], holder["said"] = start_speech_dispatcher(procs, workdir)
        env["SPEECHD_ADDRESS"] = holder["address"]

    s = session_class(client, fonts, before_client=before_client)
    said = holder["said"]
    try:
        s.server.send("marker line\r\n")
        s.wait_announced("marker line")
        s.key("ctrl+k")
        s.xdotool("type", "--delay", "20", "//access speech on")
        s.key("Return")
        s.wait_announced("Speech is on (//access speech on or off: game text spoken through speech-dispatcher)")
        s.server.send("The Old Well\r\nA stone well stands here.\r\nA giant rat arrives.\r\n")
        wait_for(lambda: "A giant rat arrives." in spoken(said), WAIT, "the game text spoken (said %r)" % spoken(said))
        lines = spoken(said)
        at = lines.index("The Old Well")
        check(lines[at:at + 3] == ["The Old Well", "A stone well stands here.", "A giant rat arrives."],
              "spoken %r" % lines)
        check(not any(l.startswith("Speech: speech-dispatcher is not there") for l in s.lines_announced()),
              "the client said speech-dispatcher is not there")
        # A fight starts: said at once.
        s.server.tag("combat", "1")
        wait_for(lambda: "fight" in spoken(said), WAIT, "the fight spoken (said %r)" % spoken(said))
        # Control-Shift-Space stops speaking and types nothing; speech goes on after it.
        cmd = s.accessible("Command", "text")
        s.key("ctrl+shift+space")
        s.server.send("after the stop\r\n")
        wait_for(lambda: "after the stop" in spoken(said), WAIT, "text spoken after the stop")
        check(cmd.get_text_iface().get_text(0, -1) == "", "the input line holds %r"
              % cmd.get_text_iface().get_text(0, -1))
        # Off: nothing more is spoken.
        s.key("ctrl+k")
        s.xdotool("type", "--delay", "20", "//access speech off")
        s.key("Return")
        s.wait_announced("Speech is off (//access speech on or off: game text spoken through speech-dispatcher)")
        before = len(spoken(said))
        s.server.send("not spoken\r\n")
        s.wait_announced("not spoken")
        s.server.send("marker after\r\n")
        s.wait_announced("marker after")
        check(not any(l in ("not spoken", "marker after") for l in spoken(said)[before:]),
              "spoken with speech off: %r" % spoken(said)[before:])
        print("ok: speech")
        return 0
    except Exception:
        traceback.print_exc()
        print("FAILED: speech")
        print("--- spoken ---")
        print("\n".join(spoken(said)))
        print("--- client log ---")
        print(open(s.log_path).read())
        return 1
    finally:
        s.stop()
