#ifndef VESK_GLYPH_INK_H
#define VESK_GLYPH_INK_H

#include <cstdint>
#include <vector>

// The inked part of one glyph, for drawing text over what is already there:
// the runs of pixels whose coverage is not zero, row by row, each with its
// coverage values. A glyph of a monospaced font is about three quarters
// empty; walking runs instead of every pixel skips the empty ones without a
// test per pixel.
class vesk_glyph_ink {
public:
    struct run {
        uint16_t row;   // row inside the glyph
        uint16_t col;   // first column
        uint16_t len;   // pixels in the run, at least 1
        uint32_t first; // index of the run's first coverage value
    };

    // Builds from coverage values, `width` by `height`, row after row;
    // `pixel_step` bytes between two values and `row_stride` bytes between two
    // rows (a glyph bitmap's green channel, read in place).
    void build(const unsigned char *coverage, int width, int height, int pixel_step, int row_stride);
    void clear();

    const std::vector<run> &runs() const { return runs_; }
    const std::vector<unsigned char> &coverage() const { return coverage_; }
    bool empty() const { return runs_.empty(); }
    // The glyph's width, the pen's step (0 before a build).
    int width() const { return width_; }

private:
    int width_ = 0;
    std::vector<run> runs_;
    std::vector<unsigned char> coverage_;
};

#endif
