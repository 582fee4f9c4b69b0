#include "vesk_bitmap.h"

#include <wx/rawbmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "vesk_font.h"

// Pixels are reached through the toolkit's 32-bit alpha pixel data. On GTK3
// taking that access costs about 20 ns (it also drops the cached cairo
// surface, which the next blit re-creates), so every primitive takes it once
// per call and then works on the rows directly. The channel offsets inside a
// pixel are the toolkit's (RGBA bytes on GTK).
//
// Blend rule for glyphs (m = glyph coverage, the glyph's green channel):
//   opaque:      m == 0 ? bg : (m * fg + (255 - m) * bg) / 256
//   transparent: m == 0 ? dst : (m * fg + (255 - m) * dst) / 256
// The weights add up to 255 while the divisor is 256, so full white ink
// becomes 254; the panes' looks were tuned with that.

namespace {

constexpr int CH_R = wxAlphaPixelFormat::RED;
constexpr int CH_G = wxAlphaPixelFormat::GREEN;
constexpr int CH_B = wxAlphaPixelFormat::BLUE;
constexpr int CH_A = wxAlphaPixelFormat::ALPHA;
constexpr bool rgba_bytes = CH_R == 0 && CH_G == 1 && CH_B == 2;

// Raw access to one bitmap's pixels for the span of one primitive.
class pixel_access {
public:
    explicit pixel_access(const wxBitmap &bmp) : data(const_cast<wxBitmap &>(bmp))
    {
        if (data) {
            base = reinterpret_cast<unsigned char *>(data.GetPixels().m_ptr);
            stride = data.GetRowStride();
            width = data.GetWidth();
            height = data.GetHeight();
        }
    }
    bool ok() const { return base != nullptr; }
    unsigned char *at(int x, int y) const { return base + static_cast<ptrdiff_t>(y) * stride + x * 4; }

    wxAlphaPixelData data;
    unsigned char *base = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

inline void put_rgb(unsigned char *p, int r, int g, int b)
{
    p[CH_R] = static_cast<unsigned char>(r);
    p[CH_G] = static_cast<unsigned char>(g);
    p[CH_B] = static_cast<unsigned char>(b);
}

inline void plot(const pixel_access &px, int x, int y, const vesk_color &c)
{
    if (x >= 0 && x < px.width && y >= 0 && y < px.height)
        put_rgb(px.at(x, y), c.red, c.green, c.blue);
}

// Corners of a rectangle fill after ordering and clipping.
struct clipped_rect {
    int x1, y1, x2, y2;     // ordered, unclipped
    int cx1, cy1, cx2, cy2; // drawn area, both ends included
};

bool clip_rect(int x1, int y1, int x2, int y2, int w, int h, clipped_rect &out)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 < 0 || y2 < 0 || x1 >= w || y1 >= h)
        return false;
    out.x1 = x1;
    out.y1 = y1;
    out.x2 = x2;
    out.y2 = y2;
    out.cx1 = std::max(x1, 0);
    out.cy1 = std::max(y1, 0);
    out.cx2 = std::min(x2, w - 1);
    out.cy2 = std::min(y2, h - 1);
    return true;
}

// Source and destination windows of a block copy after clipping.
struct clipped_block {
    int sx, sy; // first source pixel
    int dx, dy; // first destination pixel
    int w, h;   // size of the copied block
};

bool clip_block(int src_w, int src_h, int dst_w, int dst_h, int x, int y, clipped_block &out)
{
    int64_t sx = x < 0 ? -static_cast<int64_t>(x) : 0;
    int64_t sy = y < 0 ? -static_cast<int64_t>(y) : 0;
    int64_t ex = std::min<int64_t>(src_w, static_cast<int64_t>(dst_w) - x);
    int64_t ey = std::min<int64_t>(src_h, static_cast<int64_t>(dst_h) - y);
    if (ex <= sx || ey <= sy)
        return false;
    out.sx = static_cast<int>(sx);
    out.sy = static_cast<int>(sy);
    out.dx = static_cast<int>(x + sx);
    out.dy = static_cast<int>(y + sy);
    out.w = static_cast<int>(ex - sx);
    out.h = static_cast<int>(ey - sy);
    return true;
}

inline unsigned char blend(int m, int32_t fg, int32_t under)
{
    return static_cast<unsigned char>((static_cast<int64_t>(m) * fg + static_cast<int64_t>(255 - m) * under) / 256);
}

void blit_glyph_opaque(const pixel_access &dst, const pixel_access &src, int x, int y, const vesk_color &fg,
                       const vesk_color &bg)
{
    clipped_block b;
    if (!clip_block(src.width, src.height, dst.width, dst.height, x, y, b))
        return;
    for (int row = 0; row < b.h; ++row) {
        const unsigned char *s = src.at(b.sx, b.sy + row);
        unsigned char *d = dst.at(b.dx, b.dy + row);
        for (int col = 0; col < b.w; ++col, s += 4, d += 4) {
            int m = s[CH_G];
            if (m == 0)
                put_rgb(d, bg.red, bg.green, bg.blue);
            else {
                d[CH_R] = blend(m, fg.red, bg.red);
                d[CH_G] = blend(m, fg.green, bg.green);
                d[CH_B] = blend(m, fg.blue, bg.blue);
            }
        }
    }
}

void blit_glyph_transparent(const pixel_access &dst, const pixel_access &src, int x, int y, const vesk_color &fg)
{
    clipped_block b;
    if (!clip_block(src.width, src.height, dst.width, dst.height, x, y, b))
        return;
    for (int row = 0; row < b.h; ++row) {
        const unsigned char *s = src.at(b.sx, b.sy + row);
        unsigned char *d = dst.at(b.dx, b.dy + row);
        for (int col = 0; col < b.w; ++col, s += 4, d += 4) {
            int m = s[CH_G];
            if (m == 0)
                continue;
            d[CH_R] = blend(m, fg.red, d[CH_R]);
            d[CH_G] = blend(m, fg.green, d[CH_G]);
            d[CH_B] = blend(m, fg.blue, d[CH_B]);
        }
    }
}

// The transparent blend over a glyph's inked runs: the same pixels and values
// as blit_glyph_transparent (pixels of coverage 0 are left alone there too),
// without visiting the empty ones. With every channel of `fg` in 0..255 the
// sum (m * fg + (255 - m) * dst) is never negative, so / 256 is a shift and
// 32 bits hold it; the caller keeps other colours on the general path.
void blit_ink_transparent(const pixel_access &dst, const vesk_glyph_ink &ink, int x, int y, const vesk_color &fg)
{
    const uint32_t fr = static_cast<uint32_t>(fg.red), fgr = static_cast<uint32_t>(fg.green),
                   fb = static_cast<uint32_t>(fg.blue);
    const unsigned char *cov = ink.coverage().data();
    for (const vesk_glyph_ink::run &r : ink.runs()) {
        int64_t dy = static_cast<int64_t>(y) + r.row;
        if (dy < 0 || dy >= dst.height)
            continue;
        int64_t x0 = static_cast<int64_t>(x) + r.col, x1 = x0 + r.len;
        int64_t skip = x0 < 0 ? -x0 : 0;
        if (x1 > dst.width)
            x1 = dst.width;
        if (x0 + skip >= x1)
            continue;
        const unsigned char *m = cov + r.first + skip;
        unsigned char *d = dst.at(static_cast<int>(x0 + skip), static_cast<int>(dy));
        for (int64_t n = x1 - x0 - skip; n > 0; --n, ++m, d += 4) {
            uint32_t a = *m, b = 255 - a;
            d[CH_R] = static_cast<unsigned char>((a * fr + b * d[CH_R]) >> 8);
            d[CH_G] = static_cast<unsigned char>((a * fgr + b * d[CH_G]) >> 8);
            d[CH_B] = static_cast<unsigned char>((a * fb + b * d[CH_B]) >> 8);
        }
    }
}

bool byte_channels(const vesk_color &c)
{
    return c.red >= 0 && c.red <= 255 && c.green >= 0 && c.green <= 255 && c.blue >= 0 && c.blue <= 255;
}

// Bresenham with both endpoints included; the endpoints are put in order
// along the major axis, so a line and its reverse cover the same pixels.
void line(const pixel_access &px, int x1, int y1, int x2, int y2, const vesk_color &c)
{
    if (x1 == x2 && y1 == y2) {
        plot(px, x1, y1, c);
        return;
    }
    // A line whose bounding box misses the bitmap plots nothing.
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= px.width ||
        std::min(y1, y2) >= px.height)
        return;
    int64_t dx = std::llabs(static_cast<int64_t>(x1) - x2);
    int64_t dy = std::llabs(static_cast<int64_t>(y1) - y2);
    if (dx > dy) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int ystep = y2 > y1 ? 1 : -1;
        int64_t error = dx / 2;
        int y = y1;
        for (int64_t x = x1; x <= x2; ++x) {
            plot(px, static_cast<int>(x), y, c);
            error -= dy;
            if (error < 0) {
                error += dx;
                y += ystep;
            }
        }
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int xstep = x2 > x1 ? 1 : -1;
        int64_t error = dy / 2;
        int x = x1;
        for (int64_t y = y1; y <= y2; ++y) {
            plot(px, x, static_cast<int>(y), c);
            error -= dx;
            if (error < 0) {
                error += dy;
                x += xstep;
            }
        }
    }
}

} // namespace

vesk_bitmap::vesk_bitmap() : vesk_bitmap(16, 16) {}

// Sizes below 1 become 1: the toolkit rejects empty bitmaps with an
// assertion, and every user of a bitmap expects a valid one.
vesk_bitmap::vesk_bitmap(int width, int height) : wxBitmap(std::max(width, 1), std::max(height, 1), 32)
{
    // Opaque black, so a pane that fills its area without Clear still blits opaque.
    Clear(vesk_color(0, 0, 0));
}

// An image without alpha becomes opaque; a mask colour becomes transparent.
vesk_bitmap::vesk_bitmap(const wxImage &image)
    : vesk_bitmap(image.IsOk() ? image.GetWidth() : 16, image.IsOk() ? image.GetHeight() : 16)
{
    if (!image.IsOk())
        return;
    wxImage img = image;
    if (!img.HasAlpha())
        img.InitAlpha();
    pixel_access px(*this);
    const unsigned char *rgb = img.GetData();
    const unsigned char *alpha = img.GetAlpha();
    if (!px.ok() || !rgb || !alpha || px.width != img.GetWidth() || px.height != img.GetHeight())
        return;
    for (int y = 0; y < px.height; ++y) {
        unsigned char *p = px.at(0, y);
        for (int x = 0; x < px.width; ++x, p += 4, rgb += 3, ++alpha) {
            put_rgb(p, rgb[0], rgb[1], rgb[2]);
            p[CH_A] = *alpha;
        }
    }
}

vesk_bitmap::vesk_bitmap(const vesk_bitmap &other) : vesk_bitmap(other.GetWidth(), other.GetHeight())
{
    *this = other;
}

// Deep copy: wxBitmap itself shares pixel storage between copies.
vesk_bitmap &vesk_bitmap::operator=(const vesk_bitmap &other)
{
    if (this == &other)
        return *this;
    if (!IsOk() || GetWidth() != other.GetWidth() || GetHeight() != other.GetHeight() ||
        GetRefData() == other.GetRefData())
        Create(other.GetWidth(), other.GetHeight(), 32);
    pixel_access dst(*this);
    pixel_access src(other);
    if (!dst.ok() || !src.ok())
        return *this;
    int h = std::min(dst.height, src.height);
    size_t bytes = static_cast<size_t>(std::min(dst.width, src.width)) * 4;
    for (int y = 0; y < h; ++y)
        memcpy(dst.at(0, y), src.at(0, y), bytes);
    return *this;
}

vesk_bitmap::~vesk_bitmap() = default;

// The first row is filled a pixel at a time, every other row is a copy of it.
void vesk_bitmap::Clear(const vesk_color &color)
{
    pixel_access px(*this);
    if (!px.ok())
        return;
    unsigned char pixel[4];
    put_rgb(pixel, color.red, color.green, color.blue);
    pixel[CH_A] = 255;
    unsigned char *first = px.at(0, 0);
    for (int x = 0; x < px.width; ++x)
        memcpy(first + x * 4, pixel, 4);
    size_t bytes = static_cast<size_t>(px.width) * 4;
    for (int y = 1; y < px.height; ++y)
        memcpy(px.at(0, y), first, bytes);
}

void vesk_bitmap::DrawPixel(int x, int y, const vesk_color &color)
{
    DrawPixel(x, y, color.red, color.green, color.blue);
}

void vesk_bitmap::DrawPixel(int x, int y, int r, int g, int b)
{
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    pixel_access px(*this);
    if (!px.ok())
        return;
    put_rgb(px.at(x, y), r, g, b);
}

void vesk_bitmap::DrawLine(int x1, int y1, int x2, int y2, const vesk_color &color)
{
    pixel_access px(*this);
    if (!px.ok())
        return;
    line(px, x1, y1, x2, y2, color);
}

// The three channels of a gradient in 8.8 fixed point: they start at c1 and
// move by (c2 - c1) * 256 / steps, truncated toward zero, at every step().
namespace {
struct fixed_gradient {
    int64_t acc[3], inc[3];
    fixed_gradient(const vesk_color &c1, const vesk_color &c2, int64_t steps)
    {
        const int32_t from[3] = {c1.red, c1.green, c1.blue}, to[3] = {c2.red, c2.green, c2.blue};
        for (int i = 0; i < 3; i++) {
            acc[i] = static_cast<int64_t>(from[i]) * 256;
            inc[i] = (static_cast<int64_t>(to[i]) * 256 - acc[i]) / steps;
        }
    }
    void step()
    {
        for (int i = 0; i < 3; i++)
            acc[i] += inc[i];
    }
    int red() const { return static_cast<int>(acc[0] / 256); }
    int green() const { return static_cast<int>(acc[1] / 256); }
    int blue() const { return static_cast<int>(acc[2] / 256); }
};
}  // namespace

// Colours are carried in 8.8 fixed point from c1; each pixel after the first
// adds one step of (c2 - c1) / pixels, so the last pixel stops one step short
// of c2. The minor coordinate moves when the running error reaches zero
// (one pixel earlier than DrawLine on an exact tie). It never moves when the
// line has no extent along it: the error starts at zero for a two-pixel line,
// which would otherwise put the second pixel of a horizontal or vertical line
// beside the line.
void vesk_bitmap::DrawGradientLine(int x1, int y1, int x2, int y2, const vesk_color &c1, const vesk_color &c2)
{
    pixel_access px(*this);
    if (!px.ok())
        return;
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= px.width ||
        std::min(y1, y2) >= px.height)
        return;
    int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
    int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
    fixed_gradient grad(c1, c2, (dx > dy ? dx : dy) + 1);
    auto draw = [&](int64_t x, int64_t y) {
        if (x >= 0 && x < px.width && y >= 0 && y < px.height)
            put_rgb(px.at(static_cast<int>(x), static_cast<int>(y)), grad.red(), grad.green(), grad.blue());
        grad.step();
    };
    if (dx > dy) {
        int ystep = y2 > y1 ? 1 : -1;
        int xstep = x2 > x1 ? 1 : -1;
        int64_t error = -(dx / 2);
        int64_t y = y1;
        for (int64_t x = x1;; x += xstep) {
            draw(x, y);
            error += dy;
            if (dy != 0 && error >= 0) {
                error -= dx;
                y += ystep;
            }
            if (x == x2)
                break;
        }
    } else {
        int xstep = x2 > x1 ? 1 : -1;
        int ystep = y2 > y1 ? 1 : -1;
        int64_t error = -(dy / 2);
        int64_t x = x1;
        for (int64_t y = y1;; y += ystep) {
            draw(x, y);
            error += dx;
            if (dx != 0 && error >= 0) {
                error -= dy;
                x += xstep;
            }
            if (y == y2)
                break;
        }
    }
}

void vesk_bitmap::DrawFilledRectangle(int x1, int y1, int x2, int y2, const vesk_color &color)
{
    pixel_access px(*this);
    if (!px.ok())
        return;
    clipped_rect r;
    if (!clip_rect(x1, y1, x2, y2, px.width, px.height, r))
        return;
    // Whole pixels at a time: the colour's three channels replace a pixel's,
    // its alpha stays (the same as put_rgb byte by byte, in a loop the
    // compiler can widen).
    unsigned char colour_bytes[4] = {0, 0, 0, 0}, alpha_bytes[4] = {0, 0, 0, 0};
    put_rgb(colour_bytes, color.red, color.green, color.blue);
    alpha_bytes[CH_A] = 255;
    uint32_t colour_word, alpha_mask;
    memcpy(&colour_word, colour_bytes, 4);
    memcpy(&alpha_mask, alpha_bytes, 4);
    const int n = r.cx2 - r.cx1 + 1;
    for (int y = r.cy1; y <= r.cy2; ++y) {
        unsigned char *p = px.at(r.cx1, y);
        for (int x = 0; x < n; ++x, p += 4) {
            uint32_t word;
            memcpy(&word, p, 4);
            word = (word & alpha_mask) | colour_word;
            memcpy(p, &word, 4);
        }
    }
}

// Gradient rectangles step in 8.8 fixed point over (span + 2) steps counted
// from the unclipped corners; the step is added before each drawn row (or
// column), so neither end colour is reached and a one-row fill gets the middle.
// Only drawn rows advance the accumulator.
void vesk_bitmap::DrawYGradientRectangle(int x1, int y1, int x2, int y2, const vesk_color &c1, const vesk_color &c2)
{
    pixel_access px(*this);
    if (!px.ok())
        return;
    clipped_rect r;
    if (!clip_rect(x1, y1, x2, y2, px.width, px.height, r))
        return;
    fixed_gradient g(c1, c2, static_cast<int64_t>(r.y2) - r.y1 + 2);
    for (int y = r.cy1; y <= r.cy2; ++y) {
        g.step();
        unsigned char *p = px.at(r.cx1, y);
        for (int x = r.cx1; x <= r.cx2; ++x, p += 4)
            put_rgb(p, g.red(), g.green(), g.blue());
    }
}

void vesk_bitmap::DrawXGradientRectangle(int x1, int y1, int x2, int y2, const vesk_color &c1, const vesk_color &c2)
{
    pixel_access px(*this);
    if (!px.ok())
        return;
    clipped_rect r;
    if (!clip_rect(x1, y1, x2, y2, px.width, px.height, r))
        return;
    fixed_gradient g(c1, c2, static_cast<int64_t>(r.x2) - r.x1 + 2);
    // One pass works out the colour of every drawn column, then the rows are copies of it.
    std::vector<unsigned char> columns(static_cast<size_t>(r.cx2 - r.cx1 + 1) * 3);
    for (size_t i = 0; i < columns.size(); i += 3) {
        g.step();
        columns[i] = static_cast<unsigned char>(g.red());
        columns[i + 1] = static_cast<unsigned char>(g.green());
        columns[i + 2] = static_cast<unsigned char>(g.blue());
    }
    for (int y = r.cy1; y <= r.cy2; ++y) {
        unsigned char *p = px.at(r.cx1, y);
        const unsigned char *c = columns.data();
        for (int x = r.cx1; x <= r.cx2; ++x, p += 4, c += 3)
            put_rgb(p, c[0], c[1], c[2]);
    }
}

// Each row's half width is truncate(sqrt(r * (r + 1) - d * d)); the square
// root is taken in single precision. r * (r + 1) instead of r * r rounds off
// the square corners of small discs.
void vesk_bitmap::DrawFilledCircle(int cx, int cy, int r, const vesk_color &color)
{
    pixel_access px(*this);
    if (!px.ok())
        return;
    if (r < 0)
        r = 0;
    int64_t top = static_cast<int64_t>(cy) - r;
    int64_t bottom = static_cast<int64_t>(cy) + r;
    if (top >= px.height || bottom < 0)
        return;
    int64_t rr = static_cast<int64_t>(r) * (static_cast<int64_t>(r) + 1);
    int y_end = static_cast<int>(std::min<int64_t>(bottom, px.height - 1));
    for (int y = static_cast<int>(std::max<int64_t>(top, 0)); y <= y_end; ++y) {
        int64_t d = static_cast<int64_t>(y) - cy;
        int64_t v = std::max<int64_t>(rr - d * d, 0);
        double root = std::sqrt(static_cast<float>(v));
        int64_t half = static_cast<int64_t>(root);
        int64_t left = std::max<int64_t>(static_cast<int64_t>(cx) - half, 0);
        int64_t right = std::min<int64_t>(static_cast<int64_t>(cx) + half, px.width - 1);
        if (left > right)
            continue;
        unsigned char *p = px.at(static_cast<int>(left), y);
        for (int64_t x = left; x <= right; ++x, p += 4)
            put_rgb(p, color.red, color.green, color.blue);
    }
}

namespace {

struct poly_edge {
    int top;      // first scan line still ahead of the edge
    int bottom;   // last scan line the edge covers
    double x;     // x on scan line `top`
    double slope; // change of x per scan line
    bool entered;
};

// Bubble sort by x that swaps only on a strictly smaller x, so equal keys keep their order.
void sort_edges(std::vector<poly_edge> &edges)
{
    for (size_t n = edges.size(); n > 1; --n) {
        bool swapped = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (edges[i + 1].x < edges[i].x) {
                std::swap(edges[i], edges[i + 1]);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
}

} // namespace

// Scan-line fill with an even-odd rule, then the outline on top. An edge
// covers the scan lines strictly below its top down to and including its
// bottom: on the line of its top it only gets its "entered" flag. So a vertex
// shared by an ending and a starting edge counts once, and the polygon's
// topmost row is left to the outline.
void vesk_bitmap::DrawPolygon(int n, const wxPoint *points, int xoff, int yoff, const vesk_color &outline,
                              const vesk_color &fill)
{
    const int max_points = 999;
    if (n < 3 || n > max_points || !points)
        return;
    pixel_access px(*this);
    if (!px.ok())
        return;

    std::vector<poly_edge> edges;
    edges.reserve(n);
    int scan_top = points[0].y + yoff, scan_bottom = scan_top;
    for (int i = 0; i < n; ++i) {
        const wxPoint &a = points[i == 0 ? n - 1 : i - 1];
        const wxPoint &b = points[i];
        int ax = a.x + xoff, ay = a.y + yoff, bx = b.x + xoff, by = b.y + yoff;
        scan_top = std::min(scan_top, by);
        scan_bottom = std::max(scan_bottom, by);
        if (ay == by)
            continue;
        poly_edge e;
        if (ay < by) {
            e.top = ay;
            e.bottom = by;
            e.x = ax;
            e.slope = static_cast<double>(bx - ax) / (by - ay);
        } else {
            e.top = by;
            e.bottom = ay;
            e.x = bx;
            e.slope = static_cast<double>(ax - bx) / (ay - by);
        }
        e.entered = false;
        edges.push_back(e);
    }
    sort_edges(edges);

    for (int y = scan_top; y <= scan_bottom && !edges.empty(); ++y) {
        const poly_edge *left = nullptr;
        for (poly_edge &e : edges) {
            if (e.top > y)
                continue;
            if (!e.entered) {
                e.entered = true;
                continue;
            }
            if (!left) {
                left = &e;
            } else {
                line(px, static_cast<int>(left->x), y, static_cast<int>(e.x), y, fill);
                left = nullptr;
            }
        }
        std::vector<poly_edge> kept;
        kept.reserve(edges.size());
        for (poly_edge &e : edges) {
            if (e.bottom < y + 1)
                continue;
            if (e.top < y + 1) {
                e.top = y + 1;
                e.x += e.slope;
            }
            kept.push_back(e);
        }
        edges.swap(kept);
        sort_edges(edges);
    }

    auto at = [&](int i) { return wxPoint(points[i].x + xoff, points[i].y + yoff); };
    wxPoint p0 = at(0), last = at(n - 1);
    line(px, p0.x, p0.y, last.x, last.y, outline);
    for (int i = 1; i < n; ++i) {
        wxPoint a = at(i), b = at(i - 1);
        line(px, a.x, a.y, b.x, b.y, outline);
    }
}

namespace {

// Copies src's block into dst; when both share storage the source is read from a copy.
template <typename PixelOp>
void copy_block(vesk_bitmap &dst_bmp, const vesk_bitmap &src_bmp, int x, int y, PixelOp op)
{
    if (dst_bmp.GetRefData() == src_bmp.GetRefData()) {
        vesk_bitmap copy(src_bmp);
        copy_block(dst_bmp, copy, x, y, op);
        return;
    }
    pixel_access dst(dst_bmp);
    pixel_access src(src_bmp);
    if (!dst.ok() || !src.ok())
        return;
    clipped_block b;
    if (!clip_block(src.width, src.height, dst.width, dst.height, x, y, b))
        return;
    for (int row = 0; row < b.h; ++row) {
        const unsigned char *s = src.at(b.sx, b.sy + row);
        unsigned char *d = dst.at(b.dx, b.dy + row);
        for (int col = 0; col < b.w; ++col, s += 4, d += 4)
            op(d, s);
    }
}

} // namespace

void vesk_bitmap::DrawBitmap(const vesk_bitmap &src, int x, int y)
{
    copy_block(*this, src, x, y, [](unsigned char *d, const unsigned char *s) {
        d[CH_R] = s[CH_R];
        d[CH_G] = s[CH_G];
        d[CH_B] = s[CH_B];
    });
}

// Flattens the source onto black: channel * alpha / 256 (an opaque 255 gives 254).
void vesk_bitmap::DrawBitmapNukeAlpha(const vesk_bitmap &src, int x, int y)
{
    copy_block(*this, src, x, y, [](unsigned char *d, const unsigned char *s) {
        int a = s[CH_A];
        d[CH_R] = static_cast<unsigned char>((s[CH_R] * a) >> 8);
        d[CH_G] = static_cast<unsigned char>((s[CH_G] * a) >> 8);
        d[CH_B] = static_cast<unsigned char>((s[CH_B] * a) >> 8);
    });
}

void vesk_bitmap::DrawTextGlyph(const vesk_bitmap &glyph, int x, int y, const vesk_color &fg, const vesk_color &bg)
{
    pixel_access dst(*this);
    pixel_access src(glyph);
    if (!dst.ok() || !src.ok())
        return;
    blit_glyph_opaque(dst, src, x, y, fg, bg);
}

void vesk_bitmap::DrawTextGlyphTransparent(const vesk_bitmap &glyph, int x, int y, const vesk_color &fg)
{
    pixel_access dst(*this);
    pixel_access src(glyph);
    if (!dst.ok() || !src.ok())
        return;
    blit_glyph_transparent(dst, src, x, y, fg);
}

// Text rules: each byte selects glyph slot (byte & 127); an empty slot draws
// nothing and does not move the pen; every drawn glyph moves the pen right by
// its width. Nothing is drawn when x > W or y > H. Glyphs only ever move the
// pen to the right, so once the pen is past the right edge the rest of the
// string cannot show and the walk stops there.
void vesk_bitmap::RenderText(const vesk_font &font, const char *text, int x, int y, const vesk_color &fg,
                             const vesk_color &bg)
{
    if (!text || y > GetHeight() || x > GetWidth())
        return;
    pixel_access dst(*this);
    if (!dst.ok())
        return;
    int64_t pen = x;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p && pen < dst.width; ++p) {
        const vesk_bitmap *g = font.glyph(*p & 127);
        if (!g)
            continue;
        pixel_access src(*g);
        if (src.ok())
            blit_glyph_opaque(dst, src, static_cast<int>(pen), y, fg, bg);
        pen += g->GetWidth();
    }
}

void vesk_bitmap::RenderTextTransparent(const vesk_font &font, const char *text, int x, int y, const vesk_color &fg)
{
    if (!text || y > GetHeight() || x > GetWidth())
        return;
    pixel_access dst(*this);
    if (!dst.ok())
        return;
    int64_t pen = x;
    const bool inked = byte_channels(fg);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p && pen < dst.width; ++p) {
        const vesk_bitmap *g = font.glyph(*p & 127);
        if (!g)
            continue;
        const vesk_glyph_ink &ink = font.ink(*p);
        if (inked && ink.width() > 0) {
            // (the toolkit's size query costs more than drawing the run)
            blit_ink_transparent(dst, ink, static_cast<int>(pen), y, fg);
            pen += ink.width();
            continue;
        }
        pixel_access src(*g);
        if (src.ok())
            blit_glyph_transparent(dst, src, static_cast<int>(pen), y, fg);
        pen += g->GetWidth();
    }
}

void vesk_bitmap::GetTextSize(const vesk_font &font, const char *text, int *w, int *h) const
{
    font.GetTextSize(text, w, h);
}

void vesk_bitmap::MoveRows(int from_y, int to_y, int count)
{
    pixel_access px(*this);
    if (!px.ok() || count <= 0 || from_y == to_y)
        return;
    // Rows that would come from or go to outside the bitmap are dropped.
    int64_t first = 0, last = count; // row offsets [first, last) that are moved
    first = std::max<int64_t>({first, -static_cast<int64_t>(from_y), -static_cast<int64_t>(to_y)});
    last = std::min<int64_t>({last, static_cast<int64_t>(px.height) - from_y, static_cast<int64_t>(px.height) - to_y});
    if (last <= first)
        return;
    // One move of the block; the last row of a pixbuf may stop at its last
    // pixel, without the padding of a full stride.
    size_t bytes = static_cast<size_t>(last - first - 1) * px.stride + static_cast<size_t>(px.width) * 4;
    memmove(px.at(0, static_cast<int>(to_y + first)), px.at(0, static_cast<int>(from_y + first)), bytes);
}

void vesk_bitmap::CopyRows(const vesk_bitmap &src, int from_y, int to_y, int count)
{
    if (&src == this) {
        MoveRows(from_y, to_y, count);
        return;
    }
    pixel_access dst(*this);
    pixel_access s(src);
    if (!dst.ok() || !s.ok() || dst.base == s.base)
        return;
    size_t bytes = static_cast<size_t>(std::min(dst.width, s.width)) * 4;
    for (int64_t row = 0; row < count; ++row) {
        int64_t sy = from_y + row, dy = to_y + row;
        if (sy >= 0 && sy < s.height && dy >= 0 && dy < dst.height)
            memcpy(dst.at(0, static_cast<int>(dy)), s.at(0, static_cast<int>(sy)), bytes);
    }
}

// The toolkit's pixels are R, G, B, A bytes, the word 0xAABBGGRR on a
// little-endian machine; the screen wants 0xXXRRGGBB. So red and blue swap
// places and the top byte becomes 0xFF (opaque for a 32-bit visual, ignored
// by a 24-bit one). The swap happens while the pixels are copied to where
// the screen takes them from, the one copy that every road to the X server
// makes anyway: eight pixels per byte shuffle with AVX2 where the processor
// has it, four with SSE2 shifts and masks otherwise.
namespace {

void xrgb_row_portable(const unsigned char *s, unsigned char *d, int n)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i green = _mm_set1_epi32(0x0000ff00);
    const __m128i low = _mm_set1_epi32(0x000000ff);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; rgba_bytes && i + 4 <= n; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i * 4));
        __m128i red = _mm_slli_epi32(_mm_and_si128(v, low), 16);
        __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        __m128i w = _mm_or_si128(_mm_or_si128(red, blue), _mm_or_si128(_mm_and_si128(v, green), opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i * 4), w);
    }
#endif
    for (; i < n; ++i) {
        const unsigned char *p = s + i * 4;
        uint32_t w = 0xff000000u | static_cast<uint32_t>(p[CH_R]) << 16 | static_cast<uint32_t>(p[CH_G]) << 8 | p[CH_B];
        memcpy(d + i * 4, &w, 4);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VESK_XRGB_AVX2 1
__attribute__((target("avx2"))) void xrgb_row_avx2(const unsigned char *s, unsigned char *d, int n)
{
    // Per pixel: bytes R G B A become B G R, then 0xFF on top.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, 2, 1, 0, -1, 6, 5,
                                           4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i * 4));
        v = _mm256_or_si256(_mm256_shuffle_epi8(v, order), opaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i * 4), v);
    }
    xrgb_row_portable(s + i * 4, d + i * 4, n - i);
}
#endif

using xrgb_row_fn = void (*)(const unsigned char *, unsigned char *, int);

xrgb_row_fn pick_xrgb_row()
{
#ifdef VESK_XRGB_AVX2
    if (rgba_bytes && __builtin_cpu_supports("avx2"))
        return xrgb_row_avx2;
#endif
    return xrgb_row_portable;
}

} // namespace

wxRect vesk_bitmap::CopyToXrgb(const wxRect &rect, unsigned char *out, size_t stride) const
{
    static const xrgb_row_fn row_to_xrgb = pick_xrgb_row();
    pixel_access px(*this);
    if (!px.ok() || !out)
        return wxRect();
    wxRect r = rect.Intersect(wxRect(0, 0, px.width, px.height));
    if (r.IsEmpty())
        return wxRect();
    for (int row = 0; row < r.height; ++row)
        row_to_xrgb(px.at(r.x, r.y + row), out + row * stride, r.width);
    return r;
}
