// Small helpers for tests that look at the pixels of a vesk_bitmap through the
// toolkit's own 32-bit pixel access (the way a blit sees them).
#ifndef PIXEL_HELPERS_H
#define PIXEL_HELPERS_H

#include <wx/rawbmp.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "vesk_bitmap.h"

inline void PrintTo(const vesk_color &c, std::ostream *os)
{
    *os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

struct rgba {
    int r, g, b, a;
    bool operator==(const rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline void PrintTo(const rgba &p, std::ostream *os)
{
    *os << "(" << p.r << ", " << p.g << ", " << p.b << ", alpha " << p.a << ")";
}

inline rgba pixel_at(const wxBitmap &bmp, int x, int y)
{
    wxAlphaPixelData data(const_cast<wxBitmap &>(bmp));
    wxAlphaPixelData::Iterator p(data);
    p.Offset(data, x, y);
    return {p.Red(), p.Green(), p.Blue(), p.Alpha()};
}

inline vesk_color rgb_at(const wxBitmap &bmp, int x, int y)
{
    rgba p = pixel_at(bmp, x, y);
    return vesk_color(p.r, p.g, p.b);
}

// Every pixel, row by row, packed as 0xRRGGBBAA: two pictures compare equal
// exactly when these do.
inline std::vector<uint32_t> packed_pixels(const wxBitmap &bmp)
{
    std::vector<uint32_t> out;
    wxAlphaPixelData data(const_cast<wxBitmap &>(bmp));
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < data.GetHeight(); y++) {
        wxAlphaPixelData::Iterator it = row;
        for (int x = 0; x < data.GetWidth(); x++, ++it)
            out.push_back(static_cast<uint32_t>(it.Red()) << 24 | it.Green() << 16 | it.Blue() << 8 | it.Alpha());
        row.OffsetY(data, 1);
    }
    return out;
}

inline void set_all_alpha(wxBitmap &bmp, int alpha)
{
    wxAlphaPixelData data(bmp);
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < data.GetHeight(); ++y) {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < data.GetWidth(); ++x, ++p)
            p.Alpha() = static_cast<unsigned char>(alpha);
        row.OffsetY(data, 1);
    }
}

// The bitmap as rows of characters: each colour of the legend maps to its
// character, any other colour to '?'. Golden pictures of drawn shapes read
// better this way than as lists of coordinates.
inline std::vector<std::string> ascii_art(const wxBitmap &bmp, const std::vector<std::pair<vesk_color, char>> &legend)
{
    std::vector<std::string> rows;
    wxAlphaPixelData data(const_cast<wxBitmap &>(bmp));
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < data.GetHeight(); ++y) {
        std::string line;
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < data.GetWidth(); ++x, ++p) {
            char c = '?';
            for (const auto &entry : legend)
                if (entry.first == vesk_color(p.Red(), p.Green(), p.Blue()))
                    c = entry.second;
            line += c;
        }
        rows.push_back(line);
        row.OffsetY(data, 1);
    }
    return rows;
}

#endif
