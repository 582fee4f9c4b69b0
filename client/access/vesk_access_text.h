#ifndef VESK_ACCESS_TEXT_H
#define VESK_ACCESS_TEXT_H

// What a screen reader is told of the game text: the lines a display shows,
// gathered between two ticks of the main loop and handed out as one batch
// per tick. No toolkit here; the announcer (vesk_access_announcer) sends the
// batches over the accessibility bus.
//
// Input comes in two forms:
//   text_written(text, n)   text as a display shows it (the ANSI decoder's
//                           output: no escapes), in pieces of any size
//   add_raw(data, n)        server text with its escapes, as the stream
//                           framing hands it on (channel and popup text)
// Both end lines at "\n"; a carriage return and the other control bytes are
// dropped, a tab reads as a blank, a byte of 128..255 as "." (what the panes
// show for it). An escape in raw text is decoded as the panes decode it:
// ESC "[" digits and one more byte, or ESC and one byte, shows nothing.
//
// Lines: blanks at either end are trimmed and blank lines are left out (the
// screen clear's hundreds of line feeds say nothing). A prefix set with
// set_prefix ("gossip: ") starts every line begun while it is set.
//
// Batches (take_batch): whole lines joined by "\n", at most
// batch_limit (1,000) characters, the oldest first; a line longer than that
// goes out in pieces, cut after the last blank that fits (or at the limit).
// The open line (text after the last "\n", such as a prompt) goes out with
// the batch that empties the queue. At most pending_limit characters wait;
// beyond that the oldest lines are dropped (a flood is not read out a
// minute late).
//
// Pacing (tick_batch, once per main-loop tick): a batch that leaves lines
// behind (more than 1,000 characters waited: a burst or a flood) is followed
// by backlog_hold_ticks ticks without one. Nobody hears 50,000 characters a
// second, and each event costs the client work on the accessibility bus;
// normal play (less than a batch per tick) goes out at every tick.
//
// Output is ASCII, so characters and bytes are the same count.

#include <cstddef>
#include <deque>
#include <string>

#include "vesk_ansi_parser.h"

class vesk_access_text : public vesk_text_tap {
public:
    enum { batch_limit = 1000, pending_limit = 20000, backlog_hold_ticks = 12 };

    void text_written(const char *text, size_t length) override;
    void add_raw(const char *data, size_t length);
    // A block of lines under a heading: "NAME: first line", then the others
    // (a popup window's text when it opens or is refreshed). The open line
    // is closed first.
    void add_block(const std::string &name, const std::string &text);

    void set_prefix(const std::string &prefix);
    void clear_prefix() { set_prefix(std::string()); }

    bool empty() const { return lines.empty() && open.empty(); }
    // The next batch; empty when nothing waits.
    std::string take_batch();
    // The batch of this tick: take_batch, or empty while holding back after
    // a batch that left lines waiting.
    std::string tick_batch();
    // Drops everything waiting (and an escape in progress).
    void clear();

    // Lines dropped since the start because too much waited.
    long dropped_lines() const { return dropped; }

private:
    void add_byte(unsigned char c);
    void end_line();
    void trim_pending();

    std::deque<std::string> lines;
    size_t pending = 0;      // characters in lines
    std::string open;        // the line being built (prefix included)
    std::string prefix;
    enum { TEXT, ESCAPE, ESCAPE_DIGITS } raw_state = TEXT;
    long dropped = 0;
    int hold = 0;
};

// The text of a display's render list (what it shows since its last clear),
// as plain text: the runs one after the other.
std::string access_render_list_text(const vesk_render_list *list);

#endif
