// quiet_device_probe: while it lives, ALSA's and JACK's messages never reach
// the terminal; once it is gone they do again, through the handlers that were
// there before. The libraries' own message paths are called directly (ALSA's
// snd_lib_error pointer, JACK's exported callback variables), with standard
// output and error (JACK's default prints its info there) redirected to a file
// for the time of each call.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

#include "audio_driver_pa.h"

namespace {

typedef void (*jack_message_fn)(const char *);

// What `emit` writes to standard output and error (file descriptors 1 and 2).
std::string terminal_of(const std::function<void()> &emit)
{
    char path[] = "/tmp/morvane-quiet-probe-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return "<no temporary file>";
    fflush(stdout);
    fflush(stderr);
    int saved_out = dup(1);
    int saved_err = dup(2);
    dup2(fd, 1);
    dup2(fd, 2);
    emit();
    fflush(stdout);
    fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    std::string text;
    char buf[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, (size_t)n);
    close(fd);
    unlink(path);
    return text;
}

jack_message_fn *jack_variable(const char *name)
{
    return reinterpret_cast<jack_message_fn *>(dlsym(RTLD_DEFAULT, name));
}

struct message_case {
    const char *name;
    std::function<bool()> available;
    std::function<void()> emit;  // one message through the library's current handler
    const char *shown;           // what the library's default handler prints of it
};

TEST(QuietDeviceProbe, DropsAlsaAndJackMessagesOnlyWhileItLives)
{
    const message_case cases[] = {
        {"ALSA error", [] { return true; },
         [] { snd_lib_error("probe.c", 12, "open", -2, "Unknown PCM %s", "nothing"); },
         "ALSA lib probe.c:12:(open) Unknown PCM nothing"},
        {"JACK error", [] { return jack_variable("jack_error_callback") != nullptr; },
         [] { (*jack_variable("jack_error_callback"))("Cannot connect to server socket"); },
         "Cannot connect to server socket"},
        {"JACK info", [] { return jack_variable("jack_info_callback") != nullptr; },
         [] { (*jack_variable("jack_info_callback"))("jack server is not running"); },
         "jack server is not running"},
    };
    for (const message_case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.available()) {
            // PortAudio built without JACK: nothing of JACK's to quiet.
            continue;
        }
        EXPECT_NE(terminal_of(c.emit).find(c.shown), std::string::npos) << "before the probe";
        std::string during;
        {
            quiet_device_probe quiet;
            during = terminal_of(c.emit);
        }
        EXPECT_EQ(during, "");
        EXPECT_NE(terminal_of(c.emit).find(c.shown), std::string::npos) << "after the probe";
    }
}

std::string recorded;
void record_jack(const char *text) { recorded += std::string(text) + "\n"; }
void record_alsa(const char *, int, const char *, int, const char *fmt, ...)
{
    char text[256];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    recorded += std::string(text) + "\n";
}

// A handler that someone else installed before the probe is the one in place
// after it, not the library's default.
TEST(QuietDeviceProbe, PutsBackTheHandlersSetBeforeIt)
{
    recorded.clear();
    snd_lib_error_set_handler(record_alsa);
    {
        quiet_device_probe quiet;
        snd_lib_error("probe.c", 1, "open", 0, "alsa %s", "during");
    }
    snd_lib_error("probe.c", 1, "open", 0, "alsa %s", "after");
    snd_lib_error_set_handler(nullptr);  // ALSA's default again
    EXPECT_EQ(recorded, "alsa after\n");

    jack_message_fn *error_now = jack_variable("jack_error_callback");
    auto set_error = reinterpret_cast<void (*)(jack_message_fn)>(dlsym(RTLD_DEFAULT, "jack_set_error_function"));
    if (!error_now || !set_error)
        GTEST_SKIP() << "PortAudio built without JACK";
    recorded.clear();
    set_error(record_jack);
    {
        quiet_device_probe quiet;
        (*error_now)("jack during");
    }
    (*error_now)("jack after");
    set_error(nullptr);  // JACK's default again
    EXPECT_EQ(recorded, "jack after\n");
}

}  // namespace
