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
#include "vesk_clipboard.h"
#include "vesk_font.h"
#include "vesk_text_tail.h"

namespace {

// The one setting the store's window reads.
int compact_mode_setting()
{
    return QorinConfig::GetCompactMode();
}

// Whether line `index` is drawn differently under two selections.
bool selection_differs(const vesk_text_selection &a, const vesk_text_selection &b, int index)
{
    int a_from = 0, a_to = 0, b_from = 0, b_to = 0;
    bool in_a = a.line_range(index, &a_from, &a_to);
    bool in_b = b.line_range(index, &b_from, &b_to);
    return in_a != in_b || (in_a && (a_from != b_from || a_to != b_to));
}

} // namespace

vesk_color selected_background_color(64, 64, 64);
vesk_color find_highlight_background(255, 176, 0);
vesk_color find_highlight_text(0, 0, 0);
std::function<void(const char *)> vesk_textctrl::open_url_hook;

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
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &vesk_textctrl::mouse_capture_lost_handler, this);
    Bind(wxEVT_SET_FOCUS, &vesk_textctrl::focus_handler, this);
    track_changes();
    if (global_font)
        set_display_font(global_font);
}

vesk_textctrl::~vesk_textctrl()
{
    stop_animation();
    if (HasCapture())
        ReleaseMouse();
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
    tail_text_changed = true;
    repaint_views();
}

void vesk_textctrl::repaint_views()
{
    request_repaint();
    if (tail && tail->IsShown())
        tail->request_repaint();
}

// A line from x = 1, chunk after chunk; the selected characters opaque on
// the selection background, the characters of the find match opaque in the
// highlight colours (over the selection), the others transparent. Chunks are
// cut at the borders of both.
void vesk_textctrl::render_line(vesk_bitmap &bitmap, int index, const vesk_textctrl_line *line, int y,
                                const vesk_text_selection &selected, const vesk_text_selection &highlight)
{
    if (!line || !font)
        return;
    int from = 0, to = -1, hfrom = 0, hto = -1;
    bool any = selected.line_range(index, &from, &to);
    bool lit = highlight.line_range(index, &hfrom, &hto);
    int x = 1;
    int right = bitmap.GetWidth();
    int at = 0; // offset of the chunk's first character in the line
    for (const vesk_textctrl_chunk *c = line->first; c && x <= right; c = c->next) {
        int length = c->length;
        bool in_selection = any && to >= at && from < at + length;
        bool in_highlight = lit && hto >= at && hfrom < at + length;
        if (!in_selection && !in_highlight) {
            if (c->text[0])
                bitmap.RenderTextTransparent(*font, c->text, x, y, c->color);
            x += c->width;
            at += length;
            continue;
        }
        // Cut points inside the chunk, in order: where each range begins and
        // just after it ends (ranges' ends are inclusive; `to` may be INT_MAX).
        int cuts[6] = {0, length, length, length, length, length};
        int n_cuts = 1;
        auto add_range = [&](bool on, int lo_abs, int hi_abs) {
            if (!on)
                return;
            cuts[n_cuts++] = std::max(lo_abs - at, 0);
            cuts[n_cuts++] = std::min(hi_abs - at, length - 1) + 1;
        };
        add_range(in_selection, from, to);
        add_range(in_highlight, hfrom, hto);
        cuts[n_cuts++] = length;
        // At most six cuts: an insertion sort (std::sort's unrolled form makes
        // g++ warn about the fixed array).
        for (int i = 1; i < n_cuts; i++)
            for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; j--)
                std::swap(cuts[j - 1], cuts[j]);
        char piece[text_limit];
        for (int k = 0; k + 1 < n_cuts && x <= right; k++) {
            int n = cuts[k + 1] - cuts[k];
            if (n <= 0)
                continue;
            int offset = at + cuts[k];
            memcpy(piece, c->text + cuts[k], static_cast<size_t>(n));
            piece[n] = 0;
            if (in_highlight && offset >= hfrom && offset <= hto)
                bitmap.RenderText(*font, piece, x, y, find_highlight_text, find_highlight_background);
            else if (in_selection && offset >= from && offset <= to)
                bitmap.RenderText(*font, piece, x, y, c->color, selected_background_color);
            else
                bitmap.RenderTextTransparent(*font, piece, x, y, c->color);
            x += calc_chunk_size(piece);
        }
        at += length;
    }
}

void vesk_textctrl::set_find_highlight(uint64_t place, size_t length)
{
    find.active = length > 0;
    find.place = place;
    find.length = length;
    find.clears = clear_count();
    repaint_views();
}

void vesk_textctrl::clear_find_highlight()
{
    if (!find.active)
        return;
    find.active = false;
    repaint_views();
}

// The match's first character from its place; its last one length - 1
// characters further on, over the lines the layout wrapped (a match never
// holds a line feed).
vesk_text_selection vesk_textctrl::find_highlight_range() const
{
    vesk_text_selection range;
    if (!find.active || find.clears != clear_count() || !get_raw_chunks())
        return range;
    int line = line_of_place(find.place);
    int offset = offset_in_line(line, find.place);
    range.start = {line, offset};
    size_t remaining = find.length - 1;
    for (;;) {
        const vesk_textctrl_line *l = get_line(line);
        int length = 0;
        for (const vesk_textctrl_chunk *c = l ? l->first : nullptr; c; c = c->next)
            length += c->length;
        if (line >= get_last_line() || offset + remaining < static_cast<size_t>(length))
            break;
        remaining -= static_cast<size_t>(length - offset);
        offset = 0;
        line++;
    }
    range.end = {line, offset + static_cast<int>(remaining)};
    range.active = true;
    return range;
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

vesk_textctrl::drawn_view vesk_textctrl::view_now(const vesk_bitmap &bitmap, bool newest) const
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
    v.selection = selection;
    v.highlight = find_highlight_range();
    if (newest)
        v.place = {false, get_last_line(), get_last_line(), v.height, line_height};
    else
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
        render_line(target, i, get_line(i), static_cast<int>(y - offset), now.selection, now.highlight);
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
    drawn_view now = view_now(bitmap, false);
    if (&bitmap != &back_buffer()) {
        render_all(bitmap, now);
        return;
    }
    paint_changes(bitmap, now, shown, text_changed, nullptr);
}

void vesk_textctrl::repaint_tail(vesk_bitmap &bitmap, vesk_text_tail &pane)
{
    std::lock_guard<std::mutex> guard(mutex);
    drawn_view now = view_now(bitmap, true);
    if (&bitmap != &pane.back_buffer()) {
        render_all(bitmap, now);
        return;
    }
    paint_changes(bitmap, now, tail_shown, tail_text_changed, &pane);
}

// Brings a back buffer that shows `was_shown` to `now`, reporting what it drew
// to this pane or to the tail `pane`.
void vesk_textctrl::paint_changes(vesk_bitmap &bitmap, const drawn_view &now, drawn_view &was_shown,
                                  bool &changed_since, vesk_text_tail *pane)
{
    auto mark = [&](const wxRect &r) {
        if (pane)
            pane->note_changed(r);
        else
            mark_changed(r);
    };
    auto mark_all = [&] {
        if (pane)
            pane->note_all_changed();
        else
            mark_all_changed();
    };
    const drawn_view old = was_shown;
    bool changed = changed_since;
    was_shown = now;
    changed_since = false;
    const int h = now.height, lh = line_height;
    if (!old.valid || !old.same_look(now) || lh <= 0) {
        render_all(bitmap, now);
        mark_all();
        return;
    }

    // The content moves up by `shift` rows: old row r + shift is new row r.
    const line_placement &was = old.place, &is = now.place;
    long long shift = was.top_anchored ? (static_cast<long long>(std::max(is.view, 0)) - std::max(was.view, 0)) * lh
                                       : (static_cast<long long>(is.view) - was.view) * lh;
    auto ranges_differ = [](const vesk_text_selection &a, const vesk_text_selection &b) {
        return a.active != b.active || (b.active && (a.start != b.start || a.end != b.end));
    };
    bool selection_changed = ranges_differ(old.selection, now.selection);
    bool highlight_changed = ranges_differ(old.highlight, now.highlight);
    if (shift == 0 && is.last_line == was.last_line && !changed && !selection_changed && !highlight_changed)
        return;
    if (shift >= h || -shift >= h) {
        render_all(bitmap, now);
        mark_all();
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
        bool redraw = drawn_now != drawn_before || (i >= was.last_line && (drawn_now || drawn_before)) ||
                      (drawn_now && selection_changed && selection_differs(old.selection, now.selection, i)) ||
                      (drawn_now && highlight_changed && selection_differs(old.highlight, now.highlight, i));
        if (redraw)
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
            mark(wxRect(0, static_cast<int>(top), now.width, static_cast<int>(bottom - top + 1)));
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
        mark_all(); // every row moved on the screen too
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
    if (selection.scroll_speed != 0 && flash_count % 4 == 1)
        auto_scroll_step();
    if (flash_count != flash_shown) {
        flash_shown = flash_count;
        repaint();
        if (tail && tail->IsShown())
            tail->repaint();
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
        if (tail && tail->IsShown())
            tail->repaint();
    }
}

// ---------------------------------------------------------------------------
// Selection and mouse

void vesk_textctrl::clear_mouse_selection()
{
    selection.clear();
    repaint_views();
}

void vesk_textctrl::mouse_sync_and_copy_selection()
{
    selection.normalise();
    set_clipboard_data(selection.text(*this));
    repaint_views();
}

bool vesk_textctrl::url_clicked_on(const vesk_text_position &at)
{
    if (!QorinConfig::GetUrlHotlinking())
        return false;
    Buffer url;
    int start = 0, end = 0;
    if (!vesk_url_at(*this, at, url, &start, &end))
        return false;
    if (open_url_hook)
        open_url_hook(url.c_str());
    selection.active = true;
    selection.anchor = {at.line, start};
    selection.current = {at.line, end};
    selection.normalise();
    set_clipboard_data(selection.text(*this));
    repaint_views();
    selection.url_click = true;
    return true;
}

// The end of the lowest line in view: where a drag below the pane reaches.
vesk_text_position vesk_textctrl::bottom_edge_position() const
{
    int last = get_last_line();
    int line = top_anchored ? std::max(get_view(), 0) + get_visible_line_count() - 1 : get_view();
    line = std::max(0, std::min(line, last));
    Buffer text;
    vesk_line_text(*this, line, text);
    return {line, static_cast<int>(text.size())};
}

// Scrolling while the pointer is outside runs on the store's animation
// steps: flash_count counts ticks down from 15 (period 15 ms, so one per
// 20 ms tick) and a scroll step comes whenever it is 1 modulo 4.
void vesk_textctrl::keep_auto_scroll_running()
{
    if (flash_count == 0) {
        flash_count = 15;
        flash_period = 15;
        start_animation();
    } else if (flash_count <= 14) {
        flash_count = 15;
        flash_period = 15;
    }
}

void vesk_textctrl::auto_scroll_step()
{
    if (flash_count <= 3)
        flash_count = 4;
    if (!owner)
        return;
    owner->disable_scrolling();
    if (selection.scroll_speed < 0) {
        owner->scroll_up(-selection.scroll_speed);
        vesk_translate_xy(*this, 0, 0, &selection.current);
    } else {
        owner->scroll_down(selection.scroll_speed);
        selection.current = bottom_edge_position();
    }
    mouse_sync_and_copy_selection();
}

// Every mouse event of the pane. The wheel and the right and middle buttons
// steer the owner's scrolling; the left button selects. A drag outside the
// pane sets the auto-scroll speed (negative above, positive below), which
// the next mouse event inside the pane or the release sets back to 0.
void vesk_textctrl::mouse_event_handler(wxMouseEvent &event)
{
    handle_mouse(event, nullptr);
}

// The tail's mouse events select in the same text; a drag there stays in
// the tail's lines (it does not scroll).
void vesk_textctrl::tail_mouse_event(wxMouseEvent &event, vesk_text_tail *pane)
{
    handle_mouse(event, pane);
}

void vesk_textctrl::tail_capture_lost()
{
    wxMouseCaptureLostEvent event;
    mouse_capture_lost_handler(event);
}

void vesk_textctrl::handle_mouse(wxMouseEvent &event, vesk_text_tail *pane)
{
    if (!owner) {
        event.Skip();
        return;
    }
    wxWindow *window = pane ? static_cast<wxWindow *>(pane) : this;
    selection.scroll_speed = 0;
    wxEventType type = event.GetEventType();
    bool left_down = type == wxEVT_LEFT_DOWN;
    bool left_up = type == wxEVT_LEFT_UP;
    bool wheel = type == wxEVT_MOUSEWHEEL && event.GetWheelRotation() != 0;
    bool middle_or_right = type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN;
    if (!(left_down || left_up || wheel || middle_or_right || event.LeftIsDown() || event.MiddleIsDown() ||
          event.RightIsDown()))
        return;

    if (selection.url_click) {
        if (left_up)
            selection.url_click = false;
        return;
    }

    if (wheel) {
        owner->disable_scrolling();
        if (event.GetWheelRotation() > 0)
            owner->scroll_up(3);
        else
            owner->scroll_down(3);
        return;
    }
    if (middle_or_right) {
        owner->enable_scrolling();
        return;
    }
    if (!(left_down || left_up || type == wxEVT_MOTION))
        return;

    int x = event.GetX(), y = event.GetY();
    int lh = get_line_height();
    int h = window->GetClientSize().GetHeight();
    if (pane)
        y = std::max(0, std::min(y, h - 1));
    // Left of the pane: the end of the line above.
    if (x < 0) {
        x = window->GetClientSize().GetWidth();
        y -= lh;
    }
    vesk_text_position at;
    bool placed = pane ? vesk_translate_xy_bottom(*this, get_last_line(), h, x, y, &at)
                       : vesk_translate_xy(*this, x, y, &at);
    if (!placed)
        return;

    if (left_down) {
        if (url_clicked_on(at))
            return;
        selection.dragging = true;
        selection.active = false;
        selection.anchor = selection.current = at;
        repaint_views();
        if (!window->HasCapture())
            window->CaptureMouse();
    } else if (type == wxEVT_MOTION) {
        // Only a drag that began in this pane extends the selection.
        if (!selection.dragging)
            return;
        selection.current = at;
        if (!pane && y < 0 && h > 0) {
            selection.scroll_speed = (2 * y * lh) / h;
            keep_auto_scroll_running();
            vesk_translate_xy(*this, 0, 0, &selection.current);
        } else if (!pane && y > h && h > 0) {
            selection.scroll_speed = (2 * lh * (y - h)) / h;
            keep_auto_scroll_running();
            selection.current = bottom_edge_position();
        } else if (selection.current != selection.anchor) {
            owner->disable_scrolling();
        }
    } else if (left_up && selection.dragging) {
        selection.dragging = false;
        selection.current = at;
        if (window->HasCapture())
            window->ReleaseMouse();
    }

    if (selection.current != selection.anchor) {
        selection.active = true;
        mouse_sync_and_copy_selection();
    } else if (selection.active) {
        mouse_sync_and_copy_selection();
    }
}

void vesk_textctrl::mouse_capture_lost_handler(wxMouseCaptureLostEvent &)
{
    if (selection.active)
        mouse_sync_and_copy_selection();
    selection.active = false;
    selection.dragging = false;
    selection.scroll_speed = 0;
    repaint_views();
}

void vesk_textctrl::focus_handler(wxFocusEvent &event)
{
    if (!vesk_ansi_display::pass_focus(this))
        event.Skip();
}
