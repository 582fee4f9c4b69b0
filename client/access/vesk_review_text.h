#ifndef VESK_REVIEW_TEXT_H
#define VESK_REVIEW_TEXT_H

// The text a screen reader reviews line by line while the main display has
// the keyboard (the review setting): the display's screen lines as one text
// joined by "\n", with a caret. No toolkit here; the terminal object
// (vesk_access_review) hands it to the screen reader as its AtkText.
//
// The caret is a character offset, always at the start of a line. New lines
// arrive at the end and never move the caret (a player reading back is not
// thrown to the bottom). At most line_limit lines are kept: the oldest go,
// and the caret moves with the text it was on (to the first line when its
// line went).

#include <string>
#include <vector>

class vesk_review_text {
public:
    enum { line_limit = 2000 };
    enum move { UP, DOWN, HOME, END };

    // Replaces all lines; the caret goes to the start of the last line.
    void reset(const std::vector<std::string> &lines);
    // Appends a line. Returns the offset where its text was inserted (after
    // the "\n" that now ends the line before it), for the insert event; how
    // many characters went at the front is in *dropped.
    int append_line(const std::string &line, int *dropped);

    // One step; returns false when the caret could not move (first or last line).
    bool step(move m);

    const std::string &text() const { return all; }
    int caret() const { return caret_offset; }
    void set_caret(int offset);
    int line_count() const { return (int)starts.size(); }
    int caret_line() const { return line_of(caret_offset); }
    // The line holding offset (offsets beyond the end: the last line).
    int line_of(int offset) const;
    // The line's text from start to end (the "\n" after it excluded).
    void line_bounds(int line, int *start, int *end) const;

private:
    std::string all;
    std::vector<int> starts;  // offset of each line's first character
    int caret_offset = 0;
};

#endif
