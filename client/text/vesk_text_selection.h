#ifndef VESK_TEXT_SELECTION_H
#define VESK_TEXT_SELECTION_H

#include <string>

#include "buffer.h"
#include "vesk_text_layout.h"

// A place in a store's text: a screen line (as vesk_text_layout numbers them)
// and a character offset in it, from 0. An offset may be one past the line's
// last character (the pointer was right of the text).
struct vesk_text_position {
    int line = 0;
    int offset = 0;

    bool operator==(const vesk_text_position &o) const { return line == o.line && offset == o.offset; }
    bool operator!=(const vesk_text_position &o) const { return !(*this == o); }
};

// The mouse selection of one text store, without the window: where the drag
// began (anchor), where the pointer is (current), and the two put in order
// (start, end; end inclusive). Positions are screen-line based, so the store
// drops the selection whenever it lays its text out again.
class vesk_text_selection {
public:
    bool dragging = false;  // the left button went down in the pane and is held
    bool active = false;    // a selection exists
    bool url_click = false; // a click opened an address; the rest of it is ignored
    int scroll_speed = 0;   // lines per auto-scroll step while dragging outside
    vesk_text_position start, end, anchor, current;

    // Drops the selection (active, start, end, anchor, current); dragging and
    // the address click are not part of it.
    void clear();
    // start and end from anchor and current.
    void normalise();

    // The selected characters of `line` when it has any: offsets *from to
    // *to, both included (*to may lie past the line's end: the rest of the
    // line). Lines between the start and end line are selected whole.
    bool line_range(int line, int *from, int *to) const;

    // The selected text: on one line the characters from start to end offset;
    // over several lines the start line from its start offset, the lines
    // between whole and the end line up to its end offset, with a line feed
    // after each of the first lines that a line feed ended (lines the layout
    // wrapped are joined without one).
    std::string text(const vesk_text_layout &layout) const;
};

// The text position under pane coordinates (x, y): the line from y (clamped
// to 0 .. last line), the offset of the first character whose running width
// reaches x, or the line's length when the text is narrower. False when the
// store has no line height.
bool vesk_translate_xy(const vesk_text_layout &layout, int x, int y, vesk_text_position *position);
// The same for a bottom-anchored pane of `height` pixels whose lowest line is
// `view` (the lower part of a split display shows the store's last line).
bool vesk_translate_xy_bottom(const vesk_text_layout &layout, int view, int height, int x, int y,
                              vesk_text_position *position);

// The characters of a screen line, joined (at most 7,999).
void vesk_line_text(const vesk_text_layout &layout, int line, Buffer &out);

// An address at a clicked position of a screen line (extract_url over the
// line's text). Fills url and the address's first and last offset.
bool vesk_url_at(const vesk_text_layout &layout, const vesk_text_position &at, Buffer &url, int *start,
                 int *end);

#endif
