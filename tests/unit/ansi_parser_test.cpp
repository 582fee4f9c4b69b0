// The ANSI decoder and colour model without a window: a recording sink turns
// what the parser hands to the store into a transcript. Every row runs whole
// and again split at every byte boundary (escapes split across reads).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vesk_ansi_parser.h"

namespace {

// T[text] for text to the store, C[RRGGBB,attribute] for a colour, X for a
// clear. Adjacent text events are merged, since where a read ends changes
// only how text is cut into blocks.
class sink : public vesk_ansi_parser {
public:
    std::string transcript;
    std::vector<std::string> hooked_lines;
    int visible = 3;
    bool write_from_hook = false;

    sink()
    {
        reset_colors();
        transcript.clear();
    }

    void set_color_direct(const vesk_color &rgb, int attr) override
    {
        char s[32];
        snprintf(s, sizeof s, "C[%02X%02X%02X,%d]", rgb.red, rgb.green, rgb.blue, attr);
        transcript += s;
        last_was_text = false;
    }
    void single_line_trigger(Buffer &line) override
    {
        hooked_lines.push_back(line.c_str());
        if (write_from_hook)
            write("from the hook\n");
    }
    void flush_run() { rerender_flush(); }

protected:
    void write_direct(const char *text) override
    {
        if (last_was_text) {
            transcript.pop_back();
            transcript += text;
            transcript += "]";
        } else {
            transcript += "T[" + std::string(text) + "]";
        }
        last_was_text = true;
    }
    void clear_direct() override { transcript += "X"; }
    int visible_lines() override { return visible; }

private:
    bool last_was_text = false;
};

std::string run(const std::string &input, size_t split)
{
    sink p;
    if (split == 0 || split >= input.size()) {
        p.display_socket_data(input.data(), static_cast<int>(input.size()));
    } else {
        p.display_socket_data(input.data(), static_cast<int>(split));
        p.display_socket_data(input.data() + split, static_cast<int>(input.size() - split));
    }
    return p.transcript;
}

} // namespace

TEST(AnsiParser, TranscriptTable)
{
    struct {
        const char *name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"plain text", "hello\n", "T[hello\n]"},
        {"red then bold: slots 4 and 5", "\x1b[31mred\x1b[1mbold", "C[AA0000,0]T[red]C[FF5555,4]T[bold]"},
        {"bold then reset: default colour", "\x1b[1mx\x1b[0my", "C[FFFFFF,4]T[x]C[A0A0A0,0]T[y]"},
        {"22 acts like 0", "\x1b[1m\x1b[22mz", "C[FFFFFF,4]C[A0A0A0,0]T[z]"},
        {"no parameter acts like 0", "\x1b[2m\x1b[mz", "C[606060,8]C[A0A0A0,0]T[z]"},
        {"semicolon ends the sequence without effect", "\x1b[32;1mX", "T[1mX]"},
        {"yellow", "\x1b[33mY", "C[AA8800,0]T[Y]"},
        {"dim blue, then blink blue and blink purple", "\x1b[2m\x1b[34ma\x1b[5m\x1b[35mb",
         "C[606060,8]C[000088,8]T[a]C[0000CC,2]C[AA00CC,2]T[b]"},
        {"reverse and back", "\x1b[7mr\x1b[0mn", "C[A0A0A0,16]T[r]C[A0A0A0,0]T[n]"},
        {"attributes replace each other", "\x1b[1m\x1b[7m\x1b[32mg", "C[FFFFFF,4]C[A0A0A0,16]C[00AA00,16]T[g]"},
        {"repeated codes apply once", "\x1b[36m\x1b[36ma\x1b[36mb", "C[0080AA,0]T[ab]"},
        {"unknown codes change nothing", "\x1b[30m\x1b[4m\x1b[45m\x1b[39mx", "T[x]"},
        {"other final bytes change nothing", "\x1b[31Hx\x1b[1Jy", "T[xy]"},
        {"only the last eight digits survive", "\x1b[000000031mr", "C[AA0000,0]T[r]"},
        {"ESC c resets and scrolls out", "old\x1b" "c", "T[old]C[AA8800,0]C[A0A0A0,0]T[\n\n\n\n\n\n\n]"},
        {"ESC with another byte is dropped with that byte", "a\x1bxb", "T[ab]"},
        {"bytes 128..255 show as full stops", "caf\xc3\xa9!", "T[caf..!]"},
        {"carriage return and other controls are dropped", "a\r\n\x01\x07\x7f" "b", "T[a\nb]"},
        {"tab and bytes 28..31 pass", "a\tb\x1c", "T[a\tb\x1c]"},
        {"NUL bytes are dropped", std::string("a\0b", 3), "T[ab]"},
        {"lone ESC at the end waits", "abc\x1b", "T[abc]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.input, 0), c.expected);
        for (size_t split = 1; split < c.input.size(); split++) {
            SCOPED_TRACE("split at " + std::to_string(split));
            EXPECT_EQ(run(c.input, split), c.expected);
        }
    }
}

TEST(AnsiParser, LongTextGoesOutInBlocksOf256)
{
    std::string text(1000, 'x');
    text += "\n";
    std::vector<size_t> blocks;
    struct counting : public sink {
        std::vector<size_t> *sizes = nullptr;

    protected:
        void write_direct(const char *t) override { sizes->push_back(strlen(t)); }
    } c;
    c.sizes = &blocks;
    c.display_socket_data(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(blocks, (std::vector<size_t>{256, 256, 256, 233}));
    EXPECT_TRUE(c.changed);
    c.changed = false;
    c.display_socket_data("", 0);
    EXPECT_FALSE(c.changed);
}

TEST(AnsiParser, RenderListSplitsRunsOnlyOnRealColourChanges)
{
    sink p;
    const std::string input = "\x1b[37ma\x1b[0mb\x1b[31mc\n\x1b[31md\x1b[1me";
    p.display_socket_data(input.data(), static_cast<int>(input.size()));
    p.write("f");
    std::vector<std::string> got;
    p.set_color(0, 0x37); // closes nothing by itself
    p.write("g");
    p.set_color(0, 0x31);  // forces the open run out
    p.write("h");
    for (const vesk_render_list *e = p.get_render_list(); e; e = e->next) {
        char s[64];
        snprintf(s, sizeof s, "%s/%02X%02X%02X/%d/%X", e->text, e->color.red, e->color.green, e->color.blue,
                 e->attribute, e->code);
        got.push_back(s);
        EXPECT_EQ(e->length, static_cast<int>(strlen(e->text)));
    }
    // "a" (white, code 37) and "b" (default, code 0) have the same RGB and
    // attribute: one run that keeps the first code.
    EXPECT_EQ(got, (std::vector<std::string>{"ab/A0A0A0/0/37", "c\nd/AA0000/0/31", "ef/FF5555/4/31",
                                             "g/A0A0A0/0/37"}));
    EXPECT_EQ(p.render_list_entries(), 4);
}

TEST(AnsiParser, PaletteSwitchAffectsOnlyLaterText)
{
    sink p;
    p.display_socket_data("\x1b[32mA", 6);
    ansi_palette = ansi_palette_for_setting(2); // ZMud
    p.display_socket_data("B", 1);
    p.resync_colors();
    p.display_socket_data("C", 1);
    ansi_palette = ansi_color_default;
    EXPECT_EQ(p.transcript, "C[00AA00,0]T[AB]C[00B300,0]T[C]");
    EXPECT_EQ(ansi_palette_for_setting(1), ansi_color_bright);
    EXPECT_EQ(ansi_palette_for_setting(3), ansi_color_gmud);
    EXPECT_EQ(ansi_palette_for_setting(7), ansi_color_default);
}

// The four palettes as 0xRRGGBB numbers, written out here once: a change to
// a palette has to change this table too. Each is checked as the array of
// its name and as the palette its "Font Colors" setting selects.
TEST(AnsiParser, PalettesHoldTheirColours)
{
    const struct {
        const char *name;
        const int *palette;
        int setting;
        int colours[24]; // per colour: dim, normal, bright
    } palettes[] = {
        {"default", ansi_color_default, 0,
         {0x606060, 0xA0A0A0, 0xFFFFFF, // white
          0x550000, 0xAA0000, 0xFF5555, // red
          0x774000, 0xAA8800, 0xFFFF55, // yellow
          0x005500, 0x00AA00, 0x55FF55, // green
          0x008060, 0x0080AA, 0x40FFFF, // cyan
          0x000088, 0x0000CC, 0x5050FF, // blue
          0x550088, 0xAA00CC, 0xFF40FF, // purple
          0x606060, 0xA0A0A0, 0xFFFFFF, // default
         }},
        {"bright", ansi_color_bright, 1,
         {0x404040, 0xCCCCCC, 0xFFFFFF, // white
          0x800000, 0xCC0000, 0xFF8080, // red
          0x808000, 0xCCCC00, 0xFFFF80, // yellow
          0x008000, 0x00CC00, 0x80FF80, // green
          0x008080, 0x00CCCC, 0x80FFFF, // cyan
          0x000080, 0x0000CC, 0x8080FF, // blue
          0x800080, 0xCC00CC, 0xFF80FF, // purple
          0x404040, 0xCCCCCC, 0xFFFFFF, // default
         }},
        {"zmud", ansi_color_zmud, 2,
         {0x404040, 0x808080, 0xFFFFFF, // white
          0x400000, 0x800000, 0xFF0000, // red
          0x404000, 0x808000, 0xFFFF00, // yellow
          0x008000, 0x00B300, 0x00FF00, // green
          0x004040, 0x008080, 0x00FFFF, // cyan
          0x000040, 0x000080, 0x0000FF, // blue
          0x400040, 0x800080, 0xFF00FF, // purple
          0x404040, 0x808080, 0xFFFFFF, // default
         }},
        // Normal white brighter than bright white: that is this palette.
        {"gmud", ansi_color_gmud, 3,
         {0x404040, 0xFFFFFF, 0x808080, // white
          0x400000, 0x800000, 0xFF0000, // red
          0x404000, 0x808000, 0xFFFF00, // yellow
          0x008000, 0x00B300, 0x00FF00, // green
          0x004040, 0x008080, 0x00FFFF, // cyan
          0x000040, 0x000080, 0x0000FF, // blue
          0x400040, 0x800080, 0xFF00FF, // purple
          0x404040, 0xFFFFFF, 0x808080, // default
         }},
    };
    auto hex = [](int rgb) {
        char s[16];
        snprintf(s, sizeof s, "0x%06X", static_cast<unsigned>(rgb));
        return std::string(s);
    };
    for (const auto &p : palettes) {
        const int *by_setting = ansi_palette_for_setting(p.setting);
        for (int i = 0; i < 24; i++) {
            EXPECT_EQ(hex(p.palette[i]), hex(p.colours[i])) << p.name << " slot " << i;
            EXPECT_EQ(hex(by_setting[i]), hex(p.colours[i])) << p.name << " by setting, slot " << i;
        }
    }
}

TEST(AnsiParser, SuspendedRecordsOnly)
{
    sink p;
    p.suspended = true;
    const std::string hidden = "\x1b[31mhidden\n";
    p.display_socket_data(hidden.data(), static_cast<int>(hidden.size()));
    EXPECT_EQ(p.transcript, "");
    p.flush_run();
    ASSERT_NE(p.get_render_list(), nullptr);
    EXPECT_STREQ(p.get_render_list()->text, "hidden\n");
}

TEST(AnsiParser, LineHookGetsEachLineOnceAndNotItsOwnOutput)
{
    sink p;
    p.write_from_hook = true;
    p.display_socket_data("one\ntw", 6);
    EXPECT_TRUE(p.trigger_pending());
    p.display_socket_data("o\nthree", 7);
    p.force_trigger_line();
    EXPECT_FALSE(p.trigger_pending());
    EXPECT_EQ(p.hooked_lines, (std::vector<std::string>{"one", "two", "three"}));
    // The hook's own text reached the store but not the line buffer.
    EXPECT_NE(p.transcript.find("from the hook"), std::string::npos);

    sink q;
    std::string long_line(9000, 'z');
    long_line += "\n";
    q.write(long_line.c_str());
    ASSERT_EQ(q.hooked_lines.size(), 1u);
    EXPECT_EQ(q.hooked_lines[0].size(), 7999u);
}
