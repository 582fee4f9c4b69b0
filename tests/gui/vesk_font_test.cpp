/*
 * Checks glyph building, text measuring and text drawing against exact pixel values. The font
 * tests look at glyph bitmaps, reported sizes and the count of glyph builds; the text tests then
 * draw into small bitmaps and compare each pixel with a value worked out from the glyph's own
 * coverage. Coverage is read from the green channel, which works because glyphs hold grey levels
 * only. Expected positions rest on an 8 x 17 cell at 10 points, so another font or renderer would
 * change many of the numbers.
 */
#include <gtest/gtest.h>

#include <wx/font.h>

#include <memory>
#include <string>

#include "pixel_helpers.h"
#include "vesk_bitmap.h"
#include "vesk_font.h"

namespace {

// The tests run with only DejaVu visible: both the modern and the teletype
// family resolve to DejaVu Sans Mono, whose 10 pt glyphs are 8 x 17.
std::unique_ptr<vesk_font> mono(int points)
{
    // Each call builds a separate font, so build counts and size changes in one test cannot reach
    // another test or the global fonts.
    return std::make_unique<vesk_font>(points, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

bool same_pixels(const wxBitmap &a, const wxBitmap &b)
{
    // The sizes must agree before the loops run, since they read both bitmaps with the bounds of
    // the first.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!(rgb_at(a, x, y) == rgb_at(b, x, y)))
                return false;
    return true;
}

// A pixel of full coverage in the glyph, or (-1, -1).
wxPoint full_coverage_pixel(const vesk_bitmap &glyph)
{
    // Scans row by row, so the result is the leftmost full pixel of the topmost row that has one.
    // The -1 pair cannot be a real position, which lets callers use it as "none".
    for (int y = 0; y < glyph.GetHeight(); ++y)
        for (int x = 0; x < glyph.GetWidth(); ++x)
            if (rgb_at(glyph, x, y).green == 255)
                return wxPoint(x, y);
    return wxPoint(-1, -1);
}

} // namespace

TEST(VeskFont, GlobalFonts)
{
    create_global_fonts();
    vesk_font *first = global_font;
    // A second call must keep the existing object, so pointers taken after the first call stay
    // valid.
    create_global_fonts();
    EXPECT_EQ(global_font, first);
    ASSERT_NE(global_button_small_font, nullptr);
    ASSERT_NE(global_button_large_font, nullptr);
    EXPECT_EQ(global_font_size, 10);
    EXPECT_EQ(global_font->GetPointSize(), 10);
    EXPECT_EQ(global_button_small_font->GetPointSize(), 7);
    EXPECT_EQ(global_button_small_font->GetFamily(), wxFONTFAMILY_TELETYPE);
    EXPECT_EQ(global_button_large_font->GetPointSize(), 10);
    EXPECT_EQ(global_button_large_font->GetFamily(), wxFONTFAMILY_TELETYPE);

    // The small button font is left out because at 7 points it does not have the 8 x 17 cell.
    for (vesk_font *f : {global_font, global_button_large_font}) {
        int w = 0, h = 0;
        EXPECT_EQ(f->GetCharacterSize('M', &w, &h), 17);
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 17);
    }
}

TEST(VeskFont, GlyphSlots)
{
    auto font = mono(10);
    for (int code = 0; code < 128; ++code) {
        SCOPED_TRACE(code);
        const vesk_bitmap *g = font->glyph(code);
        // Slots 32 to 126 hold glyphs, 95 in all; control codes and 127 are empty.
        if (code < 32 || code == 127) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        // An assertion that stops the test, because the pointer is dereferenced next.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetWidth(), 8);
        EXPECT_EQ(g->GetHeight(), 17);
    }
    // A code outside 0 to 127 gives no glyph here; it is not reduced with & 127 as the bytes of a
    // text are.
    EXPECT_EQ(font->glyph(-1), nullptr);
    EXPECT_EQ(font->glyph(128), nullptr);

    // White on black: grey levels only, with background and full ink present.
    const vesk_bitmap &h = *font->glyph('H');
    bool background = false;
    for (int y = 0; y < h.GetHeight(); ++y)
        for (int x = 0; x < h.GetWidth(); ++x) {
            vesk_color c = rgb_at(h, x, y);
            ASSERT_EQ(c.red, c.green);
            ASSERT_EQ(c.blue, c.green);
            background = background || c.green == 0;
        }
    EXPECT_TRUE(background);
    EXPECT_NE(full_coverage_pixel(h), wxPoint(-1, -1));
    // The space is all background.
    EXPECT_EQ(full_coverage_pixel(*font->glyph(' ')), wxPoint(-1, -1));
}

TEST(VeskFont, CharacterSize)
{
    auto font = mono(10);
    // 0xC1 shows the difference from text: as a character code it is 193, out of range, and
    // measures 0 x 0, while the same byte in a text selects slot 65, 'A', and measures 8 x 17.
    struct size_case {
        int code;
        int w, h;
    } cases[] = {{'A', 8, 17}, {' ', 8, 17}, {'~', 8, 17}, {31, 0, 0}, {127, 0, 0}, {0xC1, 0, 0}, {-5, 0, 0}};
    for (const size_case &c : cases) {
        SCOPED_TRACE(c.code);
        // Starting at -1 proves that the call writes zeros for an empty slot instead of leaving
        // the outputs alone.
        int w = -1, h = -1;
        EXPECT_EQ(font->GetCharacterSize(c.code, &w, &h), c.h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    // Either output pointer may be null; the other is still filled and the height still returned.
    int h = -1;
    EXPECT_EQ(font->GetCharacterSize('A', nullptr, &h), 17);
    EXPECT_EQ(h, 17);
    int w = -1;
    EXPECT_EQ(font->GetCharacterSize('A', &w, nullptr), 17);
    EXPECT_EQ(w, 8);
}

TEST(VeskFont, TextSize)
{
    auto font = mono(10);
    // Width is the sum of the glyph widths, and height is 0 unless some byte has a glyph. In
    // "ab\tc\n" three bytes have one, giving 3 * 8 = 24; the newline starts no second line, so the
    // height stays 17.
    struct text_case {
        const char *text;
        int w, h;
    } cases[] = {
        {"", 0, 0},
        {"\t", 0, 0},
        {"\x01\x1f\x7f\x80\x9f\xff", 0, 0}, // empty slots only
        {"A", 8, 17},
        {"\xC1", 8, 17}, // byte & 127 is 'A'
        {"ab\tc\n", 24, 17},
        {"0123456789", 80, 17},
    };
    // Far smaller than most of the texts, so the measured size cannot depend on the bitmap's own
    // size.
    vesk_bitmap bmp(4, 4);
    for (const text_case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        int w = -1, h = -1;
        font->GetTextSize(c.text, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        w = h = -1;
        bmp.GetTextSize(*font, c.text, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    // A null text leaves the outputs untouched, unlike an empty one, which sets them to 0.
    int w = -7, h = -7;
    font->GetTextSize(nullptr, &w, &h);
    bmp.GetTextSize(*font, nullptr, &w, &h);
    EXPECT_EQ(w, -7);
    EXPECT_EQ(h, -7);
}

TEST(VeskFont, SizeChangesRebuildTheGlyphs)
{
    auto font = mono(10);
    // Construction itself makes the first build, so the counts below start from 1.
    EXPECT_EQ(font->glyph_build_count(), 1);
    font->SetPointSize(20);
    EXPECT_EQ(font->glyph_build_count(), 2);
    EXPECT_EQ(font->GetPointSize(), 20);
    int w10 = 8, w20 = 0, h20 = 0;
    font->GetCharacterSize('A', &w20, &h20);
    EXPECT_GT(w20, w10);
    EXPECT_GT(h20, 17);

    // Through the toolkit's own setter.
    wxFont &base = *font;
    // Code that knows the object only as a wxFont must trigger the rebuild too, or glyphs of the
    // old size would stay in use. Back at 10 points the cell is 8 x 17 again.
    base.SetPointSize(10);
    EXPECT_EQ(font->glyph_build_count(), 3);
    int w = 0, h = 0;
    font->GetCharacterSize('A', &w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 17);
}

TEST(VeskFont, BulkChangeRebuildsOnce)
{
    auto font = mono(10);
    wxFont chosen(12, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, true, "DejaVu Sans Mono");
    ASSERT_TRUE(chosen.IsOk());
    int w_before = 0;
    font->GetCharacterSize('W', &w_before, nullptr);

    // Size, style, weight, underline and face all change here, yet the count may rise only from 1
    // to 2.
    font->bulk_change_font(chosen);
    EXPECT_EQ(font->glyph_build_count(), 2);
    EXPECT_TRUE(font->IsOk());
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_EQ(font->GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(font->GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(font->GetUnderlined());
    EXPECT_EQ(font->GetFaceName(), "DejaVu Sans Mono");
    int w_after = 0;
    font->GetCharacterSize('W', &w_after, nullptr);
    EXPECT_GT(w_after, w_before);
    EXPECT_NE(font->glyph('A'), nullptr);

    // A face this machine does not have (a choice saved elsewhere) is
    // skipped; the font stays valid and takes the rest.
    wxFont foreign(wxFontInfo(9).FaceName("No Such Face Anywhere"));
    ASSERT_TRUE(foreign.IsOk());
    font->bulk_change_font(foreign);
    EXPECT_TRUE(font->IsOk());
    EXPECT_EQ(font->GetFaceName(), "DejaVu Sans Mono");
    EXPECT_EQ(font->GetPointSize(), 9);
    EXPECT_EQ(font->glyph_build_count(), 3);
    EXPECT_NE(font->glyph('A'), nullptr);
}

TEST(VeskText, WhiteAtFullCoverageIs254)
{
    auto font = mono(10);
    const vesk_bitmap &glyph = *font->glyph('H');
    wxPoint ink = full_coverage_pixel(glyph);
    ASSERT_NE(ink, wxPoint(-1, -1));

    // The 8 x 17 glyph drawn at (1, 2) covers columns 1 to 8 and rows 2 to 18, leaving a red
    // margin that shows any stray write.
    vesk_bitmap opaque(10, 20);
    opaque.Clear(vesk_RED);
    opaque.RenderText(*font, "H", 1, 2, vesk_WHITE, vesk_BLUE);
    vesk_bitmap transparent(10, 20);
    transparent.Clear(vesk_RED);
    transparent.RenderTextTransparent(*font, "H", 1, 2, vesk_WHITE);

    for (int y = 0; y < glyph.GetHeight(); ++y)
        for (int x = 0; x < glyph.GetWidth(); ++x) {
            // The blend is (m * ink + (255 - m) * background) / 256. For m = 128, white on blue
            // gives (127, 127, 254). Because the divisor is 256, full coverage gives 255 * 255 /
            // 256 = 254. Zero coverage has to bypass the formula, which would turn a 255 channel
            // of the background into 254.
            int m = rgb_at(glyph, x, y).green;
            vesk_color want_opaque = m == 0 ? vesk_BLUE
                                            : vesk_color((m * 255 + (255 - m) * 0) / 256, (m * 255) / 256,
                                                         (m * 255 + (255 - m) * 255) / 256);
            // Here the background is whatever the bitmap already holds, so pixels without coverage
            // stay exactly red.
            vesk_color want_transparent = m == 0 ? vesk_RED
                                                 : vesk_color((m * 255 + (255 - m) * 255) / 256, (m * 255) / 256,
                                                              (m * 255) / 256);
            ASSERT_EQ(rgb_at(opaque, x + 1, y + 2), want_opaque) << x << "," << y << " coverage " << m;
            ASSERT_EQ(rgb_at(transparent, x + 1, y + 2), want_transparent) << x << "," << y << " coverage " << m;
        }
    EXPECT_EQ(rgb_at(opaque, ink.x + 1, ink.y + 2), vesk_color(254, 254, 254));
    EXPECT_EQ(rgb_at(transparent, ink.x + 1, ink.y + 2), vesk_color(254, 254, 254));
    // Outside the glyph nothing changed.
    EXPECT_EQ(rgb_at(opaque, 0, 0), vesk_RED);
    EXPECT_EQ(rgb_at(opaque, 9, 19), vesk_RED);

    vesk_bitmap white(8, 17);
    white.Clear(vesk_BLACK);
    white.DrawTextGlyph(glyph, 0, 0, vesk_WHITE, vesk_BLACK);
    EXPECT_EQ(rgb_at(white, ink.x, ink.y), vesk_color(254, 254, 254));
}

// Each byte picks slot byte & 127; empty slots neither draw nor move the pen.
TEST(VeskText, BytesSelectSlotsAndEmptySlotsAreSkipped)
{
    auto font = mono(10);
    vesk_bitmap plain(40, 17), odd(40, 17);
    plain.Clear(vesk_BLACK);
    odd.Clear(vesk_BLACK);
    plain.RenderText(*font, "AB", 3, 0, vesk_WHITE, vesk_GREY);
    // The literal is split before B because B is a hex digit and would otherwise be read as part
    // of the \x80 escape.
    odd.RenderText(*font, "\t\xC1\x01\x7f\x80" "B", 3, 0, vesk_WHITE, vesk_GREY);
    EXPECT_TRUE(same_pixels(plain, odd));
    // Two glyph boxes (their top row is background) and nothing after them.
    EXPECT_EQ(rgb_at(plain, 3, 0), vesk_GREY);
    EXPECT_EQ(rgb_at(plain, 3 + 15, 0), vesk_GREY);
    EXPECT_EQ(rgb_at(plain, 3 + 16, 0), vesk_BLACK);
}

TEST(VeskText, ClippingAtTheEdges)
{
    auto font = mono(10);
    // Over black, opaque text with a black background and transparent text
    // give the same pixels.
    vesk_bitmap reference(8, 17);
    reference.Clear(vesk_BLACK);
    reference.RenderText(*font, "W", 0, 0, vesk_WHITE, vesk_BLACK);

    // The bitmap is 20 x 10 and "WW" is 16 wide. At x = 18 only columns 0 and 1 of the first W
    // fit. At x = 20 or y = 10 no pixel lands inside, so the bitmap is expected to stay black,
    // just as in the skipped cases.
    struct clip_case {
        const char *name;
        int x, y;
        bool draws;
    } cases[] = {
        {"two columns left at W - 2", 18, 0, true},
        {"x = W proceeds", 20, 0, true},
        {"x = W + 1 skipped", 21, 0, false},
        {"y = H proceeds", 0, 10, true},
        {"y = H + 1 skipped", 0, 11, false},
        {"left of the bitmap", -6, -3, true},
    };
    for (const clip_case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool transparent : {false, true}) {
            vesk_bitmap bmp(20, 10);
            bmp.Clear(vesk_BLACK);
            if (transparent)
                bmp.RenderTextTransparent(*font, "WW", c.x, c.y, vesk_WHITE);
            else
                bmp.RenderText(*font, "WW", c.x, c.y, vesk_WHITE, vesk_BLACK);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 20; ++x) {
                    // Position within the text. With the text at x = -6, bitmap column 9 is text
                    // column 15, which gx % 8 maps to column 7 of the second W.
                    int gx = x - c.x, gy = y - c.y;
                    vesk_color want = vesk_BLACK;
                    if (c.draws && gx >= 0 && gx < 16 && gy >= 0 && gy < 17)
                        want = rgb_at(reference, gx % 8, gy);
                    ASSERT_EQ(rgb_at(bmp, x, y), want) << x << "," << y;
                }
        }
    }
    vesk_bitmap bmp(20, 10);
    bmp.Clear(vesk_BLACK);
    // A null text draws nothing; the grey background would show at (0, 0) if it did.
    bmp.RenderText(*font, nullptr, 0, 0, vesk_WHITE, vesk_GREY);
    bmp.RenderTextTransparent(*font, nullptr, 0, 0, vesk_WHITE);
    EXPECT_EQ(rgb_at(bmp, 0, 0), vesk_BLACK);
}

// Text over a pane walks each glyph's inked runs; glyph by glyph through
// DrawTextGlyphTransparent (every pixel visited) must give the same pixels
// over any destination, at every clip position, in any colour.
TEST(VeskText, InkedRunsMatchThePerPixelBlend)
{
    auto font = mono(10);
    const char *text = "Wg|_Qj@ ~x";
    vesk_bitmap noise(30, 22);
    uint32_t seed = 12345;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 30; ++x) {
            // The fixed seed gives the same noise in each run, and the unsigned product wraps by
            // definition. The lowest byte is not used, since the low bits of such a generator
            // repeat quickly.
            seed = seed * 1103515245u + 12345u;
            noise.DrawPixel(x, y, (seed >> 8) & 255, (seed >> 16) & 255, (seed >> 24) & 255);
        }
    // The last colour has channels outside 0 to 255, so both drawing paths must also treat such
    // values alike.
    const vesk_color colours[] = {vesk_WHITE, vesk_color(200, 17, 90), vesk_BLACK, vesk_color(300, -5, 128)};
    // The text is 80 wide, so at x = -70 its first eight glyphs lie wholly off the left edge and
    // the ninth is cut. At (29, 21) a single pixel of the first glyph fits, and at y = -16 only
    // the bottom glyph row does.
    const wxPoint places[] = {{0, 0}, {3, 2}, {-5, -7}, {-70, 4}, {22, 9}, {29, 21}, {1, -16}, {-7, 20}};
    for (const vesk_color &fg : colours)
        for (const wxPoint &at : places) {
            SCOPED_TRACE(testing::Message() << "at " << at.x << "," << at.y << " colour " << fg.red);
            // Both start from the same noise, because the blend reads the destination and any
            // difference in it would carry through.
            vesk_bitmap runs(noise), pixels(noise);
            runs.RenderTextTransparent(*font, text, at.x, at.y, fg);
            int pen = at.x;
            for (const char *p = text; *p; ++p) {
                const vesk_bitmap *g = font->glyph(*p);
                // Each character of the text must have a glyph, as this loop, unlike the text
                // call, does not skip empty slots.
                ASSERT_NE(g, nullptr);
                pixels.DrawTextGlyphTransparent(*g, pen, at.y, fg);
                pen += g->GetWidth();
            }
            ASSERT_TRUE(same_pixels(runs, pixels));
        }
    // The runs hold exactly the glyph's pixels of non-zero coverage.
    const vesk_bitmap &w = *font->glyph('W');
    int inked = 0;
    for (int y = 0; y < w.GetHeight(); ++y)
        for (int x = 0; x < w.GetWidth(); ++x)
            inked += rgb_at(w, x, y).green != 0;
    // Without this, a blank glyph with an empty run list would pass the comparison below as 0 ==
    // 0.
    EXPECT_GT(inked, 0);
    EXPECT_EQ(static_cast<int>(font->ink('W').coverage().size()), inked);
    EXPECT_TRUE(font->ink(' ').empty());
}
