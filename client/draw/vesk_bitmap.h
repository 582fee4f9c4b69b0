#ifndef VESK_BITMAP_H
#define VESK_BITMAP_H

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "vesk_color.h"

class vesk_font;

// A 32-bit off-screen bitmap (alpha, red, green, blue per pixel) with the
// client's own integer raster primitives. Every primitive clips to the bitmap
// and writes red, green and blue only; Clear is the one operation that also
// writes alpha (255). Copies are deep. Sizes below 1 become 1 (the toolkit
// has no empty bitmaps); a new bitmap is opaque black until drawn on.
class vesk_bitmap : public wxBitmap {
public:
    vesk_bitmap();                       // 16 x 16
    vesk_bitmap(int width, int height);
    explicit vesk_bitmap(const wxImage &image);
    vesk_bitmap(const vesk_bitmap &other);
    vesk_bitmap &operator=(const vesk_bitmap &other);
    ~vesk_bitmap() override;

    int GetWidth() const override { return wxBitmap::GetWidth(); }
    int GetHeight() const override { return wxBitmap::GetHeight(); }

    void Clear(const vesk_color &color);
    void DrawPixel(int x, int y, const vesk_color &color);
    void DrawPixel(int x, int y, int r, int g, int b);
    void DrawLine(int x1, int y1, int x2, int y2, const vesk_color &color);
    void DrawGradientLine(int x1, int y1, int x2, int y2, const vesk_color &c1, const vesk_color &c2);
    void DrawFilledRectangle(int x1, int y1, int x2, int y2, const vesk_color &color);
    void DrawYGradientRectangle(int x1, int y1, int x2, int y2, const vesk_color &c1, const vesk_color &c2);
    void DrawXGradientRectangle(int x1, int y1, int x2, int y2, const vesk_color &c1, const vesk_color &c2);
    void DrawFilledCircle(int cx, int cy, int r, const vesk_color &color);
    void DrawPolygon(int n, const wxPoint *points, int xoff, int yoff, const vesk_color &outline,
                     const vesk_color &fill);
    void DrawBitmap(const vesk_bitmap &src, int x, int y);
    void DrawBitmapNukeAlpha(const vesk_bitmap &src, int x, int y);
    void DrawTextGlyph(const vesk_bitmap &glyph, int x, int y, const vesk_color &fg, const vesk_color &bg);
    void DrawTextGlyphTransparent(const vesk_bitmap &glyph, int x, int y, const vesk_color &fg);
    void RenderText(const vesk_font &font, const char *text, int x, int y, const vesk_color &fg,
                    const vesk_color &bg);
    void RenderTextTransparent(const vesk_font &font, const char *text, int x, int y, const vesk_color &fg);
    void GetTextSize(const vesk_font &font, const char *text, int *w, int *h) const;

    // Storage moves for panes that redraw only what changed. MoveRows copies
    // `count` whole rows from `from_y` to `to_y` (overlap allowed, all four
    // channels, rows outside the bitmap are left out).
    void MoveRows(int from_y, int to_y, int count);
    // Copies `count` rows of `src` from `from_y` into this bitmap at `to_y`
    // (all four channels; only as many columns as both have).
    void CopyRows(const vesk_bitmap &src, int from_y, int to_y, int count);
    // The pixels of `rect` (clipped to the bitmap) as native-endian 32-bit
    // words 0xFFRRGGBB, one row every `stride` bytes from `out`: the layout of
    // a cairo RGB24 image and of a 24- or 32-bit TrueColor X image. Returns
    // the rectangle written (empty when nothing was).
    wxRect CopyToXrgb(const wxRect &rect, unsigned char *out, size_t stride) const;
};

#endif
