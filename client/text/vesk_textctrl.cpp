#include "vesk_textctrl.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/dcclient.h>

#include "qorinconfig.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"

namespace {

// The one setting the store's window reads.
int compact_mode_setting()
{
    return QorinConfig::GetCompactMode();
}

} // namespace

// ---------------------------------------------------------------------------
// vesk_textctrl

vesk_textctrl::vesk_textctrl(wxWindow *parent, wxWindowID id, const wxString &name)
    : vesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
    Bind(wxEVT_LEFT_DOWN, &vesk_textctrl::mouse_event_handler, this);
    Bind(wxEVT_LEFT_UP, &vesk_textctrl::mouse_event_handler, this);
    Bind(wxEVT_MIDDLE_DOWN, &vesk_textctrl::mouse_event_handler, this);
    Bind(wxEVT_RIGHT_DOWN, &vesk_textctrl::mouse_event_handler, this);
    Bind(wxEVT_MOTION, &vesk_textctrl::mouse_event_handler, this);
    Bind(wxEVT_MOUSEWHEEL, &vesk_textctrl::mouse_event_handler, this);
    Bind(wxEVT_SET_FOCUS, &vesk_textctrl::focus_handler, this);
    track_changes();
    if (global_font)
        set_display_font(global_font);
}

vesk_textctrl::~vesk_textctrl()
{
    stop_animation();
}

void vesk_textctrl::set_display_font(vesk_font *new_font)
{
    font = new_font;
    recalc_font_sizes();
}

void vesk_textctrl::recalc_font_sizes()
{
    int widths[256];
    for (int c = 0; c < 256; c++) {
        int w = 0;
        if (font)
            font->GetCharacterSize(c, &w, nullptr);
        widths[c] = w;
    }
    int height = 0;
    if (font)
        font->GetCharacterSize('f', nullptr, &height);
    if (compact_mode_setting())
        height--;
    set_metrics(widths, height);
}

void vesk_textctrl::resize(int changed)
{
    if (changed)
        shown.valid = false; // a new back buffer
    wxSize size = GetClientSize();
    set_pane_size(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1));
    repaint();
}

void vesk_textctrl::layout_changed()
{
    text_changed = true;
    request_repaint();
}

void vesk_textctrl::render_line(vesk_bitmap &bitmap, const vesk_textctrl_line *line, int y)
{
    if (!line || !font)
        return;
    int x = 1;
    int right = bitmap.GetWidth();
    for (const vesk_textctrl_chunk *c = line->first; c && x <= right; c = c->next) {
        if (c->text[0])
            bitmap.RenderTextTransparent(*font, c->text, x, y, c->color);
        x += c->width;
    }
}

// ---------------------------------------------------------------------------
// Drawing
//
// The full render: the background, then with bottom anchoring line `view`
// with its top at h - lh - 1 and the lines before it upwards, each lh higher,
// while their top is below -lh; with top anchoring line max(view, 0) at the
// top and the lines after it downwards while their top is inside the pane, up
// to the last line. Glyphs are drawn transparently from the top of their
// line and may be taller than a line (compact mode takes a pixel off the line
// height), so a line can ink the first rows of the line below it, drawn
// before it with bottom anchoring and after it with top anchoring.

long long vesk_textctrl::line_placement::y(int index) const
{
    if (top_anchored)
        return (static_cast<long long>(index) - std::max(view, 0)) * line_height;
    return static_cast<long long>(height) - line_height - 1 - (static_cast<long long>(view) - index) * line_height;
}

bool vesk_textctrl::line_placement::drawn(int index) const
{
    if (top_anchored)
        return index >= std::max(view, 0) && index <= last_line && y(index) < height;
    return index >= 0 && index <= view && y(index) > -line_height;
}

// Every drawn line lies between these two (a few more are looked at).
int vesk_textctrl::line_placement::first_candidate() const
{
    return top_anchored ? std::max(view, 0) : view - height / line_height - 1;
}

int vesk_textctrl::line_placement::last_candidate() const
{
    return top_anchored ? std::max(view, 0) + height / line_height + 1 : view;
}

bool vesk_textctrl::drawn_view::same_look(const drawn_view &o) const
{
    return bitmap == o.bitmap && width == o.width && height == o.height && line_height == o.line_height &&
           glyph_height == o.glyph_height && font == o.font && font_build == o.font_build &&
           background == o.background && place.top_anchored == o.place.top_anchored;
}

vesk_textctrl::drawn_view vesk_textctrl::view_now(const vesk_bitmap &bitmap) const
{
    drawn_view v;
    v.valid = true;
    v.bitmap = &bitmap;
    v.width = bitmap.GetWidth();
    v.height = bitmap.GetHeight();
    v.line_height = line_height;
    v.glyph_height = line_height;
    v.font = font;
    if (font) {
        v.font_build = font->glyph_build_count();
        for (int c = 32; c < 127; c++)
            if (const vesk_bitmap *g = font->glyph(c))
                v.glyph_height = std::max(v.glyph_height, g->GetHeight());
    }
    v.background = background;
    v.place = {top_anchored, get_view(), get_last_line(), v.height, line_height};
    return v;
}

// The lines the full render draws that reach rows top..bottom, in its order,
// drawn `offset` rows higher.
void vesk_textctrl::draw_lines(vesk_bitmap &target, const drawn_view &now, int top, int bottom, int offset)
{
    const line_placement &p = now.place;
    int first = p.first_candidate(), last = p.last_candidate();
    int step = p.top_anchored ? 1 : -1;
    for (int i = p.top_anchored ? first : last; i >= first && i <= last; i += step) {
        if (!p.drawn(i))
            continue;
        long long y = p.y(i);
        if (y > bottom || y + now.glyph_height - 1 < top)
            continue;
        render_line(target, get_line(i), static_cast<int>(y - offset));
    }
}

void vesk_textctrl::render_all(vesk_bitmap &bitmap, const drawn_view &now)
{
    bitmap.Clear(background);
    if (line_height <= 0)
        return;
    draw_lines(bitmap, now, 0, now.height - 1, 0);
}

// Draws rows top..bottom as the full render has them. Lines that reach past
// those rows (a glyph overhanging into the next line) are drawn into a
// scratch bitmap whose edges clip them, and the rows are copied over.
void vesk_textctrl::render_rows(vesk_bitmap &bitmap, const drawn_view &now, int top, int bottom)
{
    const line_placement &p = now.place;
    bool contained = true;
    for (int i = p.first_candidate(); i <= p.last_candidate() && contained; i++) {
        if (!p.drawn(i))
            continue;
        long long y = p.y(i), end = y + now.glyph_height - 1;
        if (y > bottom || end < top)
            continue;
        if ((y < top && top > 0) || (end > bottom && bottom < now.height - 1))
            contained = false;
    }
    if (contained) {
        bitmap.DrawFilledRectangle(0, top, now.width - 1, bottom, background);
        draw_lines(bitmap, now, top, bottom, 0);
        return;
    }
    int rows = bottom - top + 1;
    if (!scratch || scratch->GetWidth() != now.width || scratch->GetHeight() < rows)
        scratch.reset(new vesk_bitmap(now.width, rows));
    scratch->DrawFilledRectangle(0, 0, now.width - 1, rows - 1, background);
    // Lines below the rows would land in the scratch's spare rows: stop them
    // at the last row wanted.
    draw_lines(*scratch, now, top, bottom, top);
    bitmap.CopyRows(*scratch, 0, top, rows);
}

void vesk_textctrl::repaint_dc(vesk_bitmap &bitmap)
{
    std::lock_guard<std::mutex> guard(mutex);
    drawn_view now = view_now(bitmap);
    if (&bitmap != &back_buffer()) {
        render_all(bitmap, now);
        return;
    }
    const drawn_view old = shown;
    bool changed = text_changed;
    shown = now;
    text_changed = false;
    const int h = now.height, lh = line_height;
    if (!old.valid || !old.same_look(now) || lh <= 0) {
        render_all(bitmap, now);
        mark_all_changed();
        return;
    }

    // The content moves up by `shift` rows: old row r + shift is new row r.
    const line_placement &was = old.place, &is = now.place;
    long long shift = was.top_anchored ? (static_cast<long long>(std::max(is.view, 0)) - std::max(was.view, 0)) * lh
                                       : (static_cast<long long>(is.view) - was.view) * lh;
    if (shift == 0 && is.last_line == was.last_line && !changed)
        return;
    if (shift >= h || -shift >= h) {
        render_all(bitmap, now);
        mark_all_changed();
        return;
    }

    // Rows to draw again: those uncovered by the move, and those of every
    // line that is drawn in one render and not the other, or whose text may
    // differ (the old last line, which may have grown or been broken, and
    // every line after it). A line sits at the same new row in both renders,
    // so all other rows hold what they held, moved.
    std::vector<std::pair<long long, long long>> rows;
    if (shift > 0)
        rows.push_back({h - shift, h - 1});
    else if (shift < 0)
        rows.push_back({0, -shift - 1});
    int first = std::min(was.first_candidate(), is.first_candidate());
    int last = std::max(was.last_candidate(), is.last_candidate());
    for (int i = first; i <= last; i++) {
        bool drawn_now = is.drawn(i), drawn_before = was.drawn(i);
        if (drawn_now != drawn_before || (i >= was.last_line && (drawn_now || drawn_before)))
            rows.push_back({is.y(i), is.y(i) + now.glyph_height - 1});
    }

    if (shift > 0)
        bitmap.MoveRows(static_cast<int>(shift), 0, static_cast<int>(h - shift));
    else if (shift < 0)
        bitmap.MoveRows(0, static_cast<int>(-shift), static_cast<int>(h + shift));

    std::sort(rows.begin(), rows.end());
    long long top = 0, bottom = -1;
    auto flush = [&] {
        top = std::max(top, 0LL);
        bottom = std::min(bottom, static_cast<long long>(h - 1));
        if (top > bottom)
            return;
        render_rows(bitmap, now, static_cast<int>(top), static_cast<int>(bottom));
        if (shift == 0)
            mark_changed(wxRect(0, static_cast<int>(top), now.width, static_cast<int>(bottom - top + 1)));
    };
    for (const auto &r : rows) {
        if (r.first > bottom + 1) {
            flush();
            top = r.first;
            bottom = r.second;
        } else {
            bottom = std::max(bottom, r.second);
        }
    }
    flush();
    if (shift != 0)
        mark_all_changed(); // every row moved on the screen too
}

// The colour-flash half of the store's animation: flash_count counts the
// ticks of the longest running flash (period 15 ms, so one step per 20 ms
// tick); each tick computes the next background and repaints.
int vesk_textctrl::animation_callback(int ms)
{
    flash_elapsed += ms;
    if (flash_elapsed >= flash_period) {
        flash_elapsed = (ms >= flash_period) ? 0 : flash_elapsed - flash_period;
        if (flash_count > 0)
            flash_count--;
    }
    if (colorflash_active() || background != base_background)
        calc_colorflash_color();
    if (flash_count != flash_shown) {
        flash_shown = flash_count;
        repaint();
    }
    return flash_count > 0;
}

void vesk_textctrl::parse_colorflash(const char *payload)
{
    int length = add_colorflash(payload);
    if (length <= 0)
        return;
    if (flash_count == 0 || flash_count < length) {
        flash_count = length;
        flash_shown = 0;
        flash_elapsed = 0;
        flash_period = 15;
        start_animation();
    }
    if (flash_count != flash_shown) {
        flash_shown = flash_count;
        repaint();
    }
}

void vesk_textctrl::clear_mouse_selection()
{
    selection_active = false;
    Refresh(false);
}

// Wheel: lock the owner and scroll three lines; right or middle button:
// unlock. The left button (selection) is handled by the selection code.
void vesk_textctrl::mouse_event_handler(wxMouseEvent &event)
{
    if (!owner) {
        event.Skip();
        return;
    }
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        int rotation = event.GetWheelRotation();
        if (rotation != 0) {
            owner->disable_scrolling();
            if (rotation > 0)
                owner->scroll_up(3);
            else
                owner->scroll_down(3);
        }
        return;
    }
    if (event.GetEventType() == wxEVT_RIGHT_DOWN || event.GetEventType() == wxEVT_MIDDLE_DOWN) {
        owner->enable_scrolling();
        return;
    }
    event.Skip();
}

void vesk_textctrl::focus_handler(wxFocusEvent &event)
{
    if (!vesk_ansi_display::pass_focus(this))
        event.Skip();
}
