#ifndef VESK_FONT_H
#define VESK_FONT_H

#include <wx/font.h>

#include "vesk_glyph_ink.h"

class vesk_bitmap;

// A toolkit font whose printable ASCII characters (32..126) are rendered once
// into glyph bitmaps (white on black; green channel = coverage). All text of
// the client-drawn panes is blended from these glyphs by vesk_bitmap.
class vesk_font : public wxFont {
public:
    vesk_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
              bool underline = false, const wxString &face_name = wxEmptyString,
              wxFontEncoding encoding = wxFONTENCODING_DEFAULT);
    vesk_font(const vesk_font &) = delete;
    vesk_font &operator=(const vesk_font &) = delete;
    ~vesk_font() override;

    void rebuild_font_glyphs();
    // Both size setters of the toolkit font are overridden, so a size set
    // through the base class rebuilds the glyphs too.
    void SetPointSize(int point_size) override;
    void SetFractionalPointSize(double point_size) override;
    int GetPointSize() const override { return wxFont::GetPointSize(); }
    void bulk_change_font(const wxFont &font);

    void GetTextSize(const char *text, int *w, int *h) const;
    int GetCharacterSize(int code, int *w, int *h) const;

    // The glyph of slot 0..127, or null when the slot is empty.
    const vesk_bitmap *glyph(int code) const
    {
        return (code >= 0 && code < 128) ? glyphs[code] : nullptr;
    }

    // The inked runs of slot 0..127 (empty for an empty slot), built with the
    // glyph; text drawn over a pane walks these instead of every pixel.
    const vesk_glyph_ink &ink(int code) const { return inks[code & 127]; }

    // How many times the glyphs have been built (construction counts once).
    int glyph_build_count() const { return build_count; }

private:
    vesk_bitmap *glyphs[128];
    vesk_glyph_ink inks[128];
    int build_count = 0;
};

// The three fonts of the whole run, created at start-up.
extern vesk_font *global_font;
extern vesk_font *global_button_small_font;
extern vesk_font *global_button_large_font;
extern int global_font_size;

// Creates the three global fonts (global_font at global_font_size).
void create_global_fonts();

#endif
