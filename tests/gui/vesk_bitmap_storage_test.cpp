// The back buffer's storage moves (rows moved within a bitmap or copied from
// another) and the copy in the screen's pixel order that every blit makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pixel_helpers.h"
#include "vesk_bitmap.h"

namespace {

// Every pixel different: red from x, green from y, blue from both, alpha
// from their sum, so a pixel that lands in the wrong place or a channel that
// lands in the wrong byte shows.
void fill_pattern(vesk_bitmap &bmp, int seed)
{
    wxAlphaPixelData data(bmp);
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < data.GetHeight(); ++y) {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < data.GetWidth(); ++x, ++p) {
            p.Red() = static_cast<unsigned char>(x * 7 + seed);
            p.Green() = static_cast<unsigned char>(y * 13 + seed);
            p.Blue() = static_cast<unsigned char>(x * 3 + y * 5 + seed);
            p.Alpha() = static_cast<unsigned char>(x + y + seed);
        }
        row.OffsetY(data, 1);
    }
}

std::vector<rgba> all_pixels(const vesk_bitmap &bmp)
{
    std::vector<rgba> out;
    for (int y = 0; y < bmp.GetHeight(); ++y)
        for (int x = 0; x < bmp.GetWidth(); ++x)
            out.push_back(pixel_at(bmp, x, y));
    return out;
}

} // namespace

// Words 0xFFRRGGBB in host order, rows `stride` bytes apart; what lies past
// the copied width in each row is left alone. Widths around the 4 and 8 pixel
// steps of the vector copies, offsets, and rectangles partly outside.
TEST(BitmapStorage, CopyToXrgbIsTheScreensOrder)
{
    vesk_bitmap bmp(37, 11);
    fill_pattern(bmp, 5);
    struct {
        wxRect asked, written;
    } cases[] = {
        {wxRect(0, 0, 37, 11), wxRect(0, 0, 37, 11)}, {wxRect(0, 0, 1, 1), wxRect(0, 0, 1, 1)},
        {wxRect(3, 2, 7, 3), wxRect(3, 2, 7, 3)},     {wxRect(1, 1, 8, 2), wxRect(1, 1, 8, 2)},
        {wxRect(2, 0, 9, 1), wxRect(2, 0, 9, 1)},     {wxRect(5, 4, 17, 5), wxRect(5, 4, 17, 5)},
        {wxRect(30, 8, 20, 20), wxRect(30, 8, 7, 3)}, {wxRect(-4, -2, 10, 5), wxRect(0, 0, 6, 3)},
        {wxRect(40, 0, 5, 5), wxRect()},              {wxRect(0, 0, 0, 4), wxRect()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.x) + "," + std::to_string(c.asked.y) + " " +
                     std::to_string(c.asked.width) + "x" + std::to_string(c.asked.height));
        const size_t stride = 50 * 4;
        std::vector<unsigned char> out(stride * 12, 0xAB);
        EXPECT_EQ(bmp.CopyToXrgb(c.asked, out.data(), stride), c.written);
        for (int row = 0; row < 12; ++row) {
            for (int col = 0; col < 50; ++col) {
                uint32_t word;
                memcpy(&word, &out[row * stride + col * 4], 4);
                uint32_t want = 0xABABABABu;
                if (row < c.written.height && col < c.written.width) {
                    rgba p = pixel_at(bmp, c.written.x + col, c.written.y + row);
                    want = 0xFF000000u | static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 |
                           static_cast<uint32_t>(p.b);
                }
                ASSERT_EQ(word, want) << "at column " << col << ", row " << row;
            }
        }
    }
}

// Rows move as whole rows, all four channels, up or down over themselves;
// rows that would come from or go to outside the bitmap are left out, and
// the rows not written keep what they had.
TEST(BitmapStorage, MoveRows)
{
    struct {
        const char *name;
        int from, to, count;
    } cases[] = {
        {"up by one", 1, 0, 9},       {"up by three", 3, 0, 7},      {"down by two", 0, 2, 8},
        {"middle up", 5, 2, 3},       {"past the bottom", 6, 8, 5},  {"from above the top", -2, 0, 5},
        {"onto itself", 4, 4, 3},     {"nothing", 0, 3, 0},          {"wholly outside", 20, 0, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vesk_bitmap bmp(13, 10);
        fill_pattern(bmp, 1);
        std::vector<rgba> before = all_pixels(bmp);
        bmp.MoveRows(c.from, c.to, c.count);
        std::vector<rgba> after = all_pixels(bmp);
        for (int y = 0; y < 10; ++y) {
            int k = y - c.to;
            int source = (k >= 0 && k < c.count && c.from + k >= 0 && c.from + k < 10) ? c.from + k : y;
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(after[y * 13 + x], before[source * 13 + x]) << "x " << x << ", y " << y;
        }
    }
}

TEST(BitmapStorage, CopyRowsFromAnotherBitmap)
{
    vesk_bitmap dst(12, 8), src(9, 6);
    fill_pattern(dst, 3);
    fill_pattern(src, 90);
    std::vector<rgba> before = all_pixels(dst);
    // Source rows 4..7 (6 and 7 do not exist) to rows 6..9 (8 and 9 do not exist).
    dst.CopyRows(src, 4, 6, 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            rgba want = before[y * 12 + x];
            if (y == 6 && x < 9)
                want = pixel_at(src, x, 4);
            if (y == 7 && x < 9)
                want = pixel_at(src, x, 5);
            ASSERT_EQ(pixel_at(dst, x, y), want) << "x " << x << ", y " << y;
        }
    }
}
