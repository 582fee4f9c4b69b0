#ifndef VESK_SCRIPT_TEXT_H
#define VESK_SCRIPT_TEXT_H

#include <string>
#include <vector>

// Server text as triggers see it, and how a trigger's highlight goes back in.
//
// The server's colours are single-parameter CSI sequences (as the display's
// decoder reads them): ESC [ digits final; any non-digit ends the sequence,
// and only final "m" (SGR) changes a colour. ESC followed by anything but "["
// is a two-byte sequence. Attribute (1 bold, 2 dim, 5 blink, 7 reverse) and
// colour (31..37) are separate state; 0 and 22 reset both.

// The colour state the display is in after some text.
struct vesk_sgr_state {
    int attribute = 0;  // 0 none, else 1, 2, 5 or 7
    int colour = 0;     // 0 default, else 31..37
    void feed(const std::string &raw);
    // The escapes that bring a display from any state back to this one.
    std::string restore() const;
};

// The line without escapes (and without carriage returns), and for each of
// its bytes the offset of that byte in the raw line.
void vesk_strip_ansi(const std::string &raw, std::string &plain, std::vector<int> &raw_offset);

// A span of the plain line, [first, last) in plain offsets, drawn in a colour.
struct vesk_highlight {
    int first;
    int last;
    int attribute;  // 0 or 1 (bold)
    int code;       // 0x31..0x37
};

// The raw line with each span's bytes wrapped in the highlight colour and the
// colour in force there restored after it. `start` is the state before the
// line. Spans that overlap an earlier one are skipped.
std::string vesk_apply_highlights(const std::string &raw, const std::vector<int> &raw_offset,
                                  std::vector<vesk_highlight> spans, const vesk_sgr_state &start);

// A colour name: "red", "green", "yellow", "blue", "purple" (or "magenta"),
// "cyan", "white", each optionally after "bright " or "bold "  (bold). False
// for anything else.
bool vesk_colour_from_name(const std::string &name, int &attribute, int &code);

// Collects server text into complete lines. Text is held until its line feed
// arrives (lines split across reads are joined); a partial line (a prompt)
// is handed on by take_partial when the caller decides it has waited long
// enough.
class vesk_line_splitter {
public:
    // Appends data; each complete line (with its line feed) is passed to
    // `line`. The callback may feed nothing back into this splitter.
    template <class F> void feed(const char *data, int len, F &&line)
    {
        int start = 0;
        for (int i = 0; i < len; i++) {
            if (data[i] != '\n')
                continue;
            held.append(data + start, static_cast<size_t>(i + 1 - start));
            start = i + 1;
            std::string complete;
            complete.swap(held);
            line(complete);
        }
        if (start < len)
            held.append(data + start, static_cast<size_t>(len - start));
        // A line longer than the display's line buffer is offered as it is.
        if (held.size() > max_line) {
            std::string complete;
            complete.swap(held);
            line(complete);
        }
    }
    bool pending() const { return !held.empty(); }
    std::string take_partial()
    {
        std::string out;
        out.swap(held);
        return out;
    }
    static const size_t max_line = 7999;

private:
    std::string held;
};

#endif
