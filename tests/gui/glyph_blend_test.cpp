// Transparent glyph blending against its written rule, for every coverage
// level and a spread of colours under it, with ink colours inside 0..255 and
// outside (channels are plain integers; the low 8 bits of the result stay):
//   m == 0 ? dst : (m * fg + (255 - m) * dst) / 256
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pixel_helpers.h"
#include "vesk_bitmap.h"

namespace {

int rule(int m, int32_t fg, int under)
{
    if (m == 0)
        return under;
    return static_cast<unsigned char>((static_cast<int64_t>(m) * fg + static_cast<int64_t>(255 - m) * under) / 256);
}

} // namespace

TEST(GlyphBlend, TransparentFollowsTheRuleForEveryCoverage)
{
    // Column m of the glyph has coverage m (the green channel); its other
    // channels must not matter.
    vesk_bitmap glyph(256, 1);
    for (int m = 0; m < 256; ++m)
        glyph.DrawPixel(m, 0, 255 - m, m, 77);
    const int unders[] = {0, 1, 64, 127, 128, 200, 254, 255};
    const vesk_color inks[] = {vesk_color(255, 255, 255), vesk_color(0, 0, 0),      vesk_color(170, 85, 3),
                               vesk_color(1, 254, 128),   vesk_color(300, -5, 1000), vesk_color(-255, 256, 511)};
    for (const vesk_color &ink : inks) {
        for (int under : unders) {
            SCOPED_TRACE("ink " + std::to_string(ink.red) + "," + std::to_string(ink.green) + "," +
                         std::to_string(ink.blue) + " over " + std::to_string(under));
            vesk_bitmap dst(256, 1);
            dst.Clear(vesk_color(under, 255 - under, under / 2));
            set_all_alpha(dst, 99);
            dst.DrawTextGlyphTransparent(glyph, 0, 0, ink);
            for (int m = 0; m < 256; ++m) {
                rgba want{rule(m, ink.red, under), rule(m, ink.green, 255 - under), rule(m, ink.blue, under / 2), 99};
                ASSERT_EQ(pixel_at(dst, m, 0), want) << "coverage " << m;
            }
        }
    }
}
