// Reading the client's text off a picture of its window, without OCR.
//
// The main text pane draws DejaVu Sans Mono 10 pt (the tests' only font) in
// cells of 8 x 17 pixels. A line is checked cell by cell against a pattern
// with one class letter per character:
//
//   ' '  blank cell: no ink
//   'N'  grey ink only, not brighter than the normal white 0xA0A0A0
//   'B'  grey ink reaching bright white (bold white 0xFFFFFF)
//   'Y'  bold yellow ink only (0xFFFF55 and its antialiased shades)
//   '*'  any ink
//
// Glyphs are antialiased in grey levels, so a shade keeps its colour's
// proportions; ink is any pixel with a channel of 0x40 or more. Only the
// inner 6 x 15 pixels of a cell count, so a glyph that touches its
// neighbour's edge does not make a blank cell look inked.
#ifndef MORVANE_E2E_TEXT_PANE_H
#define MORVANE_E2E_TEXT_PANE_H

#include <string>
#include <vector>

#include "harness.h"

constexpr int text_cell_width = 8;
constexpr int text_cell_height = 17;

// The class pattern of a text drawn in one class: blanks stay ' ', every
// other character becomes cls.
std::string text_pattern(const std::string &text, char cls);

// Class letter of the cell whose top left corner is (x, y).
char text_cell_class(const vesk_test_image &image, int x, int y);

// The classes of count cells from (x, y) to the right.
std::string text_cells(const vesk_test_image &image, int x, int y, int count);

// Where a line was found: top left corner of its first cell.
struct text_position {
    int x = -1;
    int y = -1;
};

// Looks for the pattern, followed by trailing_blank blank cells, anywhere in
// the picture, from the bottom up (the newest line first). True and *where
// set when found.
bool find_text_line(const vesk_test_image &image, const std::string &pattern, text_position *where,
                    int trailing_blank = 4);

// The same for consecutive lines: lines[0] anywhere, lines[i] one text line
// (17 pixels) below lines[i - 1], each followed by 4 blank cells ("" is a
// blank line). *where is the position of lines[0].
bool find_text_block(const vesk_test_image &image, const std::vector<std::string> &lines, text_position *where);

// The pattern (with its trailing blank cells) at (x, y), give or take tolerance pixels.
bool text_line_at(const vesk_test_image &image, const std::string &pattern, int x, int y,
                  int trailing_blank = 4, int tolerance = 1);

// Photographs the client's window until the block of lines shows or
// timeout_ms passed. The last picture is left in *image when given, and
// written to png_path when one is given (to look at after a run).
bool wait_for_text_block(vesk_test_client &client, const std::vector<std::string> &lines, int timeout_ms,
                         text_position *where = nullptr, vesk_test_image *image = nullptr,
                         const std::string &png_path = std::string());

// Inked pixels in the rectangle [x0, x1) x [y0, y1), clipped to the picture.
int ink_pixels(const vesk_test_image &image, int x0, int y0, int x1, int y1);

// The window picture from the main text pane's left edge on (a map docked at
// the left moves it right): the first pixel of the top row in a frame colour
// with the inner frame colour diagonally below it. False while no frame shows.
bool main_text_image(vesk_test_client &client, vesk_test_image *image);
// The pane's frame in such a picture: red while the text is locked, white
// while it follows.
bool main_text_locked(const vesk_test_image &image);
bool main_text_following(const vesk_test_image &image);

#endif
