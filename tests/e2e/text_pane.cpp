// Reading text cells off a window picture; see text_pane.h.
#include "text_pane.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Compared with a pixel's brightest channel, so a saturated colour counts as ink as readily as
// white. text_cell_class and ink_pixels share this limit.
const int ink_threshold = 0x40;

struct rgb {
    int r, g, b;
};

// Takes a colour packed as 0xRRGGBB. A negative value must not get here: -1 would split into 255,
// 255, 255 and pass for bright ink.
rgb split(long c)
{
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

bool is_ink(const rgb &p)
{
    return std::max({p.r, p.g, p.b}) >= ink_threshold;
}

bool is_grey(const rgb &p)
{
    // Channels may differ by up to 6, so 0xA0, 0xA0, 0xA6 is still grey.
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) <= 6;
}

// 0xFFFF55 scaled by glyph coverage: red equals green, blue a third of them.
bool is_bold_yellow(const rgb &p)
{
    // Multiplied out to stay in integers: blue must be between 0.2 and 0.5 of red. Full 0xFFFF55
    // gives 850 between 510 and 1275; at half coverage, 128, 128, 43 gives 430 between 256 and
    // 640.
    return std::abs(p.r - p.g) <= 4 && p.b * 10 >= p.r * 2 && p.b * 10 <= p.r * 5;
}

bool class_matches(char want, char got)
{
    // '*' also accepts '?', the class of a cell with mixed or unclear ink; the other letters must
    // match exactly.
    return want == '*' ? got != ' ' : want == got;
}

// Share of the ink of the pattern's inked cells that lies in the cells'
// outermost columns. Glyphs sit in the middle of their 8-pixel cells, so on
// the drawn grid the edge columns are nearly dark (a few per cent of the
// ink); a guessed grid shifted by 2 pixels or more puts a fifth or more of
// the ink there.
double edge_ink_share(const vesk_test_image &image, const std::string &pattern, int x, int y)
{
    long edge = 0, total = 0;
    for (size_t i = 0; i < pattern.size(); i++) {
        if (pattern[i] == ' ') {
            continue;
        }
        int cx = x + static_cast<int>(i) * text_cell_width;
        // Same rows as text_cell_class, but all 8 columns: the two outer ones, which that function
        // ignores, are what gives a shifted grid away.
        for (int py = y + 1; py < y + text_cell_height - 1; py++) {
            for (int px = 0; px < text_cell_width; px++) {
                rgb p = split(image.at(cx + px, py));
                int level = std::max({p.r, p.g, p.b});
                // Weighted by brightness with no ink threshold, so faint antialiased edges count
                // too.
                total += level;
                if (px == 0 || px == text_cell_width - 1) {
                    edge += level;
                }
            }
        }
    }
    // A pattern of blanks only has no inked cells and scores 0, so such a line is judged by its
    // cell classes alone.
    return total ? static_cast<double>(edge) / static_cast<double>(total) : 0.0;
}

bool line_matches(const vesk_test_image &image, const std::string &pattern, int x, int y, int trailing_blank)
{
    int cells = static_cast<int>(pattern.size()) + trailing_blank;
    // The trailing blanks must fit as well: 10 characters and 4 blanks need 112 pixels to the
    // right of x. Callers rely on this check and may pass positions that run off the picture.
    if (x < 0 || y < 0 || x + cells * text_cell_width > image.width || y + text_cell_height > image.height) {
        return false;
    }
    for (int i = 0; i < cells; i++) {
        char want = i < static_cast<int>(pattern.size()) ? pattern[static_cast<size_t>(i)] : ' ';
        if (!class_matches(want, text_cell_class(image, x + i * text_cell_width, y))) {
            return false;
        }
    }
    // Cell classes alone can fit a grid that is a few pixels off, since the inner columns still
    // see ink of the right colour.
    return edge_ink_share(image, pattern, x, y) <= 0.08;
}

}  // namespace

// Works byte by byte: a character stored as two UTF-8 bytes would take two cells in the pattern.
std::string text_pattern(const std::string &text, char cls)
{
    std::string out = text;
    for (char &c : out) {
        c = c == ' ' ? ' ' : cls;
    }
    return out;
}

char text_cell_class(const vesk_test_image &image, int x, int y)
{
    int yellow = 0, grey = 0, other = 0, peak = 0;
    for (int py = y + 1; py < y + text_cell_height - 1; py++) {
        for (int px = x + 1; px < x + text_cell_width - 1; px++) {
            long c = image.at(px, py);
            if (c < 0) {
                continue;
            }
            rgb p = split(c);
            if (!is_ink(p)) {
                continue;
            }
            if (is_grey(p)) {
                grey++;
                // Red stands for all three channels here, as they are nearly equal in grey.
                peak = std::max(peak, p.r);
            } else if (is_bold_yellow(p)) {
                yellow++;
            } else {
                other++;
            }
        }
    }
    if (!yellow && !grey && !other) {
        return ' ';
    }
    if (yellow && !grey && !other) {
        return 'Y';
    }
    if (grey && !yellow && !other) {
        // The gap between 0xB8 and 0xE0 keeps the two whites apart: a cell peaking at 0xC8 is '?'
        // rather than a guess.
        return peak >= 0xE0 ? 'B' : peak <= 0xB8 ? 'N' : '?';
    }
    return '?';
}

std::string text_cells(const vesk_test_image &image, int x, int y, int count)
{
    std::string out;
    for (int i = 0; i < count; i++) {
        out += text_cell_class(image, x + i * text_cell_width, y);
    }
    return out;
}

bool find_text_line(const vesk_test_image &image, const std::string &pattern, text_position *where,
                    int trailing_blank)
{
    if (pattern.empty()) {
        return false;
    }
    // Every pixel offset is tried, because the origin of the text grid is not known. A picture
    // lower than one cell skips the loop and gives false.
    for (int y = image.height - text_cell_height; y >= 0; y--) {
        for (int x = 0; x + text_cell_width <= image.width; x++) {
            // Cheap first test: the first cell alone.
            if (!class_matches(pattern[0], text_cell_class(image, x, y))) {
                continue;
            }
            if (line_matches(image, pattern, x, y, trailing_blank)) {
                if (where) {
                    where->x = x;
                    where->y = y;
                }
                return true;
            }
        }
    }
    return false;
}

bool find_text_block(const vesk_test_image &image, const std::vector<std::string> &lines, text_position *where)
{
    // The first line anchors the search and so needs text; later lines may be empty.
    if (lines.empty() || lines[0].empty()) {
        return false;
    }
    const std::string &first = lines[0];
    for (int y = image.height - text_cell_height; y >= 0; y--) {
        for (int x = 0; x + text_cell_width <= image.width; x++) {
            if (!class_matches(first[0], text_cell_class(image, x, y)) || !line_matches(image, first, x, y, 4)) {
                continue;
            }
            bool all = true;
            for (size_t i = 1; i < lines.size() && all; i++) {
                // Measured from the first line, so the one-pixel tolerance does not add up down
                // the block. A line past the bottom edge fails, and the search goes on higher up.
                all = text_line_at(image, lines[i], x, y + static_cast<int>(i) * text_cell_height);
            }
            if (all) {
                if (where) {
                    where->x = x;
                    where->y = y;
                }
                return true;
            }
        }
    }
    return false;
}

bool text_line_at(const vesk_test_image &image, const std::string &pattern, int x, int y, int trailing_blank,
                  int tolerance)
{
    // Tolerance 1 tries 9 positions, 0 only the exact one.
    for (int dy = -tolerance; dy <= tolerance; dy++) {
        for (int dx = -tolerance; dx <= tolerance; dx++) {
            if (line_matches(image, pattern, x + dx, y + dy, trailing_blank)) {
                return true;
            }
        }
    }
    return false;
}

int ink_pixels(const vesk_test_image &image, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); y++) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); x++) {
            if (is_ink(split(image.at(x, y)))) {
                count++;
            }
        }
    }
    return count;
}

bool wait_for_text_block(vesk_test_client &client, const std::vector<std::string> &lines, int timeout_ms,
                         text_position *where, vesk_test_image *image, const std::string &png_path)
{
    vesk_test_image shot;
    // A failed capture is not searched, and *where changes only on a match.
    bool found = wait_until([&] { return client.window_image(&shot) && find_text_block(shot, lines, where); },
                            timeout_ms, 50);
    // Saved whether or not the block was found, so a timeout leaves a picture to look at.
    if (!png_path.empty()) {
        shot.save_png(png_path);
    }
    if (image) {
        *image = shot;
    }
    return found;
}

// Expects a picture cut by main_text_image, with the frame's corner at (0, 0). Both this and
// main_text_following can be false, so one is not the negation of the other.
bool main_text_locked(const vesk_test_image &image) { return image.at(0, 0) == 0xFF0000 && image.at(1, 1) == 0xC00000; }
bool main_text_following(const vesk_test_image &image)
{
    return image.at(0, 0) == 0xFFFFFF && image.at(1, 1) == 0x808080;
}

bool main_text_image(vesk_test_client &client, vesk_test_image *image)
{
    vesk_test_image whole;
    if (!client.window_image(&whole))
        return false;
    int left = 0;
    // Both colours of a pair must fit, so a lone white or red pixel in the top row does not end
    // the scan. Stopping at left + 1 keeps the diagonal pixel inside the picture.
    while (left + 1 < whole.width && !((whole.at(left, 0) == 0xFFFFFF && whole.at(left + 1, 1) == 0x808080) ||
                                        (whole.at(left, 0) == 0xFF0000 && whole.at(left + 1, 1) == 0xC00000)))
        left++;
    if (left + 1 >= whole.width)
        return false;
    image->width = whole.width - left;
    image->height = whole.height;
    image->top = whole.top;
    image->rgb.clear();
    for (int y = 0; y < whole.height; y++) {
        // Three values per pixel: with width 1000 and left 200, row 2 starts at 3 * 2200 = 6600
        // and 2400 values are copied.
        auto row = whole.rgb.begin() + 3 * (static_cast<long>(y) * whole.width + left);
        image->rgb.insert(image->rgb.end(), row, row + 3 * image->width);
    }
    return true;
}
