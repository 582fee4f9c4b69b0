/*
 * Turns one glyph's coverage into runs of non-zero pixels. The values of all runs lie end to end
 * in one array, so a run needs only its start index and length.
 */
#include "vesk_glyph_ink.h"

void vesk_glyph_ink::clear()
{
    runs_.clear();
    coverage_.clear();
    width_ = 0;
}

void vesk_glyph_ink::build(const unsigned char *coverage, int width, int height, int pixel_step, int row_stride)
{
    clear();
    // Runs keep row and column in 16 bits, so a larger glyph is refused and stays cleared, with
    // width 0.
    if (!coverage || width <= 0 || height <= 0 || width > 0xffff || height > 0xffff)
        return;
    width_ = width;
    for (int row = 0; row < height; ++row) {
        const unsigned char *p = coverage + static_cast<long>(row) * row_stride;
        int col = 0;
        // A first row of 0, 80, 255, 0, 9 gives two runs: col 1, len 2, first 0 and col 4, len 1,
        // first 2.
        while (col < width) {
            if (p[col * pixel_step] == 0) {
                ++col;
                continue;
            }
            run r;
            r.row = static_cast<uint16_t>(row);
            r.col = static_cast<uint16_t>(col);
            r.first = static_cast<uint32_t>(coverage_.size());
            while (col < width && p[col * pixel_step] != 0)
                coverage_.push_back(p[col++ * pixel_step]);
            r.len = static_cast<uint16_t>(col - r.col);
            runs_.push_back(r);
        }
    }
}
