// Shared pieces of the fuzz programs: a text store fed by an ANSI decoder
// (what the main display does with the server's text), and a check that
// stops the run with a message when an invariant breaks.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "vesk_ansi_parser.h"
#include "vesk_text_layout.h"

#define FUZZ_CHECK(cond)                                                              \
    do {                                                                              \
        if (!(cond)) {                                                                \
            fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, #cond); \
            abort();                                                                  \
        }                                                                             \
    } while (0)

// A tag payload as the stream parser hands it on: at most 14,999 bytes, NUL
// terminated, without carriage returns or semicolons (the parser never lets
// those through), NUL bytes cut it short as they do in the client.
#include <string>
inline std::string fuzz_payload(const uint8_t *data, size_t size)
{
    std::string p;
    for (size_t i = 0; i < size && p.size() < 14999; ++i)
        if (data[i] != '\r' && data[i] != ';')
            p += static_cast<char>(data[i]);
    return p;
}

// A new scratch folder for a program that writes files, under $TMPDIR (else
// /tmp): programs that write a file for every input run much faster when
// scripts/fuzz.sh points TMPDIR at /dev/shm.
inline std::string fuzz_scratch_folder(const char *name)
{
    // Memory-backed where there is one: the client saves its settings with
    // fsync, which on a disk costs more than the rest of a session step.
    const char *tmp = getenv("TMPDIR");
    if (!tmp || !*tmp)
        tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(tmp) + "/morvane-fuzz-" + name + "-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        abort();
    return pattern;
}

// The decoder writing into a scrollback store laid out 8 pixels a character,
// 17 pixels a line, in a 200 x 100 pane.
class fuzz_text_display : public vesk_ansi_parser {
public:
    vesk_text_layout store;

    fuzz_text_display()
    {
        int widths[256];
        for (int &w : widths)
            w = 8;
        store.set_metrics(widths, 17);
        store.set_pane_size(200, 100);
        reset_colors();
    }

    void set_color_direct(const vesk_color &rgb, int attr) override { store.SetTextColor(rgb, store.background); }

    // Every screen line can be cut out and fits the pane, as drawing needs.
    void check_lines()
    {
        int last = store.get_last_line();
        FUZZ_CHECK(last >= -1);
        for (int i = last > 50 ? last - 50 : 0; i <= last; ++i) {
            const vesk_textctrl_line *line = store.get_line(i);
            FUZZ_CHECK(line != nullptr);
            int width = store.line_width(line);
            FUZZ_CHECK(width >= 0);
            FUZZ_CHECK(!store.wrap || width < store.get_wrap_width());
        }
    }

protected:
    void write_direct(const char *text) override { store.AppendRawText(text); }
    void clear_direct() override { store.Clear(); }
    int visible_lines() override { return store.get_visible_line_count(); }
};

#endif
