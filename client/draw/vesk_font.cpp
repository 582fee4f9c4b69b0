#include "vesk_font.h"

#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/rawbmp.h>

#include "vesk_bitmap.h"

vesk_font *global_font = nullptr;
vesk_font *global_button_small_font = nullptr;
vesk_font *global_button_large_font = nullptr;
int global_font_size = 10;

vesk_font::vesk_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight, bool underline,
                     const wxString &face_name, wxFontEncoding encoding)
    : wxFont(point_size, family, style, weight, underline, face_name, encoding)
{
    for (vesk_bitmap *&g : glyphs)
        g = nullptr;
    rebuild_font_glyphs();
}

vesk_font::~vesk_font()
{
    for (vesk_bitmap *&g : glyphs) {
        delete g;
        g = nullptr;
    }
}

// Each printable character is drawn once, white on black, into a bitmap exactly
// as large as its text extent; the green channel then is the coverage that
// vesk_bitmap blends with. Codes 0..31 and 127 stay empty.
void vesk_font::rebuild_font_glyphs()
{
    if (!IsOk())
        return;
    ++build_count;
    wxBitmap scratch(1, 1, 32);
    wxMemoryDC measure(scratch);
    measure.SetFont(*this);
    for (int code = 32; code <= 126; ++code) {
        wxString ch(static_cast<wxChar>(code));
        wxCoord w = 0, h = 0;
        measure.GetTextExtent(ch, &w, &h);
        vesk_bitmap *glyph = nullptr;
        if (w > 0 && h > 0) {
            glyph = new vesk_bitmap(w, h);
            glyph->Clear(vesk_BLACK);
            wxMemoryDC dc(*glyph);
            dc.SetFont(*this);
            dc.SetTextForeground(*wxWHITE);
            dc.SetTextBackground(*wxBLACK);
            dc.DrawText(ch, 0, 0);
            dc.SelectObject(wxNullBitmap);
        }
        delete glyphs[code];
        glyphs[code] = glyph;
        inks[code].clear();
        if (glyph) {
            wxAlphaPixelData data(*glyph);
            if (data)
                inks[code].build(reinterpret_cast<const unsigned char *>(data.GetPixels().m_ptr) +
                                     wxAlphaPixelFormat::GREEN,
                                 glyph->GetWidth(), glyph->GetHeight(), 4, data.GetRowStride());
        }
    }
}

void vesk_font::SetPointSize(int point_size)
{
    wxFont::SetFractionalPointSize(point_size);
    rebuild_font_glyphs();
}

void vesk_font::SetFractionalPointSize(double point_size)
{
    wxFont::SetFractionalPointSize(point_size);
    rebuild_font_glyphs();
}

// Face, style, underline and weight do not rebuild; the size comes last, so
// the glyphs are built exactly once. A face name this machine does not know
// (a saved choice from another machine) is left out: the toolkit would turn
// the whole font invalid on it.
void vesk_font::bulk_change_font(const wxFont &font)
{
    if (!font.IsOk())
        return;
    wxString face = font.GetFaceName();
    if (!face.empty() && wxFontEnumerator::IsValidFacename(face))
        wxFont::SetFaceName(face);
    wxFont::SetStyle(font.GetStyle());
    wxFont::SetUnderlined(font.GetUnderlined());
    wxFont::SetNumericWeight(font.GetNumericWeight());
    SetPointSize(font.GetPointSize());
}

// Width: the sum of the widths of all glyphs found (slot = byte & 127, empty
// slots skipped). Height: that of the last glyph found. No glyph: 0 x 0.
void vesk_font::GetTextSize(const char *text, int *w, int *h) const
{
    if (!text)
        return;
    long long width = 0;
    int height = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        const vesk_bitmap *g = glyphs[*p & 127];
        if (!g)
            continue;
        width += g->GetWidth();
        height = g->GetHeight();
    }
    if (width > 0x7fffffff)
        width = 0x7fffffff;
    if (w)
        *w = static_cast<int>(width);
    if (h)
        *h = height;
}

int vesk_font::GetCharacterSize(int code, int *w, int *h) const
{
    const vesk_bitmap *g = (code >= 32 && code <= 126) ? glyphs[code] : nullptr;
    int gw = g ? g->GetWidth() : 0;
    int gh = g ? g->GetHeight() : 0;
    if (w)
        *w = gw;
    if (h)
        *h = gh;
    return gh;
}

// Only fonts not made yet are created, so a second call keeps the fonts that
// panes already hold.
void create_global_fonts()
{
    if (!global_font)
        global_font = new vesk_font(global_font_size, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                    false, wxEmptyString, wxFONTENCODING_DEFAULT);
    if (!global_button_small_font)
        global_button_small_font = new vesk_font(7, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                                 false, wxEmptyString, wxFONTENCODING_DEFAULT);
    if (!global_button_large_font)
        global_button_large_font = new vesk_font(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                                 false, wxEmptyString, wxFONTENCODING_DEFAULT);
}
