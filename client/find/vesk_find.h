#ifndef VESK_FIND_H
#define VESK_FIND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class vesk_text_layout;

// Finding text in one scrollback store, without the window.
//
// The text searched is the store's raw text as it keeps it (client messages
// included, colours not part of it): a match may run over the places where
// the layout wrapped a line and over the seams between appends, never over a
// line feed. Letter case is ignored unless the searched text has a capital.
// Bytes of 128 and above in the searched text stand for the look-alikes the
// store shows for them; a tab stands for a space.
//
// Matches are numbered from the newest: the search walks the store backwards
// in slices of screen lines (step), so the newest matches are there after
// the first slice and the rest arrive over the following steps; a caller on
// the main loop gives each tick a few slices. Each match is kept as the raw
// place of its first byte (vesk_text_layout::raw_place), which a re-layout
// does not change; a Clear of the store makes the search stale. The search
// covers the text the store held when it started.
class vesk_find {
public:
    // Screen lines per slice.
    static const int slice_lines = 4096;

    // Starts a search for text in layout (discarding the last one). An empty
    // text, or one with a line feed, finds nothing and is done at once.
    void start(const vesk_text_layout &layout, const std::string &text);
    // Searches the next older slice of at most `lines` screen lines; true
    // while more remains.
    bool step(const vesk_text_layout &layout, int lines = slice_lines);
    // Runs the search to its end.
    void finish(const vesk_text_layout &layout);

    bool done() const { return finished; }
    bool empty_query() const { return needle.empty(); }
    // The store was cleared since the search started: the matches are gone.
    bool stale(const vesk_text_layout &layout) const;
    size_t count() const { return places.size(); }
    // Match i (0 = newest): raw place of its first byte.
    uint64_t match_place(size_t i) const { return places[i]; }
    size_t match_length() const { return needle.size(); }

    // The match shown: -1 for none. select_older / select_newer step to the
    // next older / newer match, from the oldest back to the newest and the
    // other way round; an unfinished search is first carried on as far as the
    // next older match needs. Both return the new index, or -1.
    long current() const { return shown; }
    long select_first(const vesk_text_layout &layout);
    long select_older(const vesk_text_layout &layout);
    long select_newer(const vesk_text_layout &layout);

    // "3 of 41", "not found", or "" for an empty text.
    std::string status_text() const;

private:
    void scan(const vesk_text_layout &layout, uint64_t from, uint64_t limit, std::vector<uint64_t> &out);
    void find_in(const char *text, size_t length, std::vector<size_t> &starts) const;
    bool equal_at(const char *text) const;
    bool equal_part(const char *text, const char *part, size_t length) const;

    // A match begun near the end of a record: its first byte's place and
    // how many of the needle's bytes it has matched so far.
    struct open_match {
        uint64_t place;
        size_t matched;
    };
    // Scratch space reused by every slice.
    std::vector<open_match> open_now, open_next;
    std::vector<size_t> found_starts;

    std::string needle; // folded to lower case when case is ignored
    bool fold = true;
    bool finished = true;
    unsigned clears = 0;
    uint64_t end_record = 0; // the newest raw record when the search started
    bool have_text = false;
    uint64_t upto = 0;       // matches starting before this place are still to find
    std::vector<uint64_t> places; // newest first
    long shown = -1;
};

#endif
