/*
 * Draws the player's vital, enemy and experience bars with their labels, on top of a base class
 * that supplies the blinking frame and hands keyboard focus back. resize chooses the label set,
 * bar width and positions from the pane size and the enabled groups; repaint_dc, draw_texts and
 * tooltip_at then rely on those numbers. repaint_dc skips its work when a text snapshot of the
 * drawn values matches the last one, so changes outside that snapshot must set redraw_all.
 */
#include "vesk_status_display.h"

#include <algorithm>
#include <cstdio>

#include <wx/event.h>
#include <wx/tooltip.h>

#include "borders.h"
#include "vesk_font.h"
#include "vesk_status_host.h"

// ---------------------------------------------------------------------------
// The framed base

vesk_status_display_base::vesk_status_display_base(wxWindow *parent, wxWindowID id, const wxString &name,
                                                   vesk_status_host *host)
    : vesk_embedded_window(parent, id, name), host(host)
{
    Bind(wxEVT_SET_FOCUS, &vesk_status_display_base::OnFocus, this);
}

int vesk_status_display_base::animation_callback(int ms) { return flash_animation_step(ms); }

// While flashing the top edge joins the frame and the whole frame blinks:
// white on odd counts, black on even ones.
void vesk_status_display_base::draw_frame(vesk_bitmap &bitmap)
{
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (flash_count > 0)
        draw_strong_border(bitmap, w, h, border_flags | STRONG_BORDER_TOP,
                           (flash_count & 1) ? &vesk_WHITE : &vesk_BLACK);
    else if (border_flags)
        draw_strong_border(bitmap, w, h, border_flags, nullptr);
}

void vesk_status_display_base::OnFocus(wxFocusEvent &event)
{
    if (host)
        host->give_focus_back(this);
}

// ---------------------------------------------------------------------------
// Vital bars

namespace {

// The body colour fills a bar, and the edge colour draws its top and bottom rows.
const vesk_color hp_body(128, 0, 0), hp_edge(255, 32, 32);
const vesk_color mana_body(0, 64, 160), mana_edge(64, 96, 255);
const vesk_color move_body(160, 160, 0), move_edge(255, 255, 64);
const vesk_color enemy_body(128, 64, 32), enemy_edge(255, 128, 64);

// Label sets for the layout trials, widest first: health, mana, movement,
// experience.
const char *const label_sets[3][4] = {
    {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL "},
    {" hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL"},
    {" hp:0000  ", " mn:0000  ", " mv:0000  ", " xp: FULL"},
};

// Measures in the same font that draw_texts uses, so a layout that fits here also fits when
// painted. height may be null.
int text_width(const vesk_bitmap &bitmap, const char *text, int *height)
{
    int w = 0, h = 0;
    bitmap.GetTextSize(*global_button_large_font, text, &w, &h);
    if (height)
        *height = h;
    return w;
}

} // namespace

vesk_status_display::vesk_status_display(wxWindow *parent, wxWindowID id, const wxString &name,
                                         vesk_status_values *values, vesk_status_host *host)
    : vesk_status_display_base(parent, id, name, host), values(values)
{
    // values is kept as a pointer and read at each paint, so it must outlive the pane. The closing
    // resize(1) gives the layout fields their values before the first paint.
    track_changes();
    Bind(wxEVT_MOTION, &vesk_status_display::mouse_event_handler, this);
    Bind(wxEVT_ENTER_WINDOW, &vesk_status_display::mouse_event_handler, this);
    Bind(wxEVT_LEAVE_WINDOW, &vesk_status_display::mouse_event_handler, this);
    Bind(wxEVT_LEFT_DOWN, &vesk_status_display::mouse_event_handler, this);
    resize(1);
}

// With both groups on, the enemy gets the upper half of the pane and the vitals the lower half;
// otherwise a single row uses the full height.
bool vesk_status_display::two_rows() const { return values->enemy_enabled && values->hp_enabled; }

void vesk_status_display::resize(int changed)
{
    const wxSize size = GetClientSize();
    const int W = size.x, H = size.y;
    const vesk_bitmap &b = back_buffer();
    // Set by the text_width calls in whichever branch runs, and needed below to centre the text
    // vertically.
    int th = 0;

    if (values->hp_enabled && values->exp_enabled && !values->enemy_enabled) {
        // Four items in one row.
        bool fitted = false;
        for (int mode = 0; mode < 3 && !fitted; mode++) {
            int lw[4];
            for (int i = 0; i < 4; i++)
                lw[i] = text_width(b, label_sets[mode][i], &th);
            // All bars share one width, what is left after the labels and a margin of 10 at each
            // side. With W = 800 and labels of 400 in total it is 95, which passes the test
            // against 80; otherwise the next, shorter label set is tried.
            bar_width = (W - lw[0] - lw[1] - lw[2] - lw[3] - 20) / 4;
            if (bar_width > W / 10) {
                fitted = true;
                text_mode = mode;
                hp_x = 10;
                mana_x = hp_x + bar_width + lw[0];
                move_x = mana_x + bar_width + lw[1];
                exp_x = move_x + bar_width + lw[2];
            }
        }
        if (!fitted) {
            // Mode 3 has no labels beside these bars, so they sit 10 apart: with W = 600 they are
            // 137 wide and start at 10, 157, 304 and 451. The minimum of 15 keeps the width
            // positive in a tiny pane.
            text_mode = 3;
            bar_width = std::max((W - 50) / 4, 15);
            hp_x = 10;
            mana_x = bar_width + 20;
            move_x = 2 * bar_width + 30;
            exp_x = 3 * bar_width + 40;
        }
    } else if (values->exp_enabled && !values->hp_enabled && !values->enemy_enabled) {
        // Experience alone: the long label fits beside a bar of two thirds.
        text_mode = 0;
        exp_x = 10;
        bar_width = 2 * W / 3;
        text_width(b, " exp:FULL ", &th);
    } else {
        // Three items; the experience bar, if any, goes under movement.
        bool fitted = false;
        // Also taken when only the enemy is shown: its bar and name use hp_x and bar_width, so the
        // three columns are computed even if the vitals are off.
        for (int mode = 0; mode < 3 && !fitted; mode++) {
            int lw[3];
            for (int i = 0; i < 3; i++)
                lw[i] = text_width(b, label_sets[mode][i], &th);
            bar_width = (W - lw[0] - lw[1] - lw[2] - 20) / 3;
            if (bar_width > W / 7) {
                fitted = true;
                text_mode = mode;
                hp_x = 10;
                mana_x = hp_x + bar_width + lw[0];
                move_x = mana_x + bar_width + lw[1];
            }
        }
        if (!fitted) {
            text_mode = 3;
            bar_width = std::max((W - 50) / 3, 15);
            hp_x = 10;
            mana_x = bar_width + 20;
            move_x = 2 * bar_width + 30;
        }
        // Experience shares the movement column but is drawn at row2_y, so the two do not collide
        // when there are two rows.
        exp_x = move_x;
    }

    if (two_rows()) {
        // Despite its name, row 2 is the upper one. With H = 48 and text 14 high, the bars are 12
        // high at 6 and 30, and the texts stand at 5 and 29.
        bar_height = H / 4;
        row2_y = H / 8;
        bar_y = H / 2 + H / 8;
        row2_text_y = (H / 2 - th) / 2;
        text_y = H / 2 + row2_text_y;
    } else {
        bar_height = H / 2;
        // In a single row both sets of coordinates are equal, so drawing code can use either
        // without asking which layout applies.
        bar_y = row2_y = H / 4;
        text_y = row2_text_y = (H - th) / 2;
    }
    // The snapshot from drawn_state leaves out the layout, so without this a resize with unchanged
    // values would paint nothing.
    redraw_all = true;
    repaint();
}

void vesk_status_display::reset()
{
    values->reset();
    Hide();
}

void vesk_status_display::change_button_font()
{
    ResetSize();
}

void vesk_status_display::change_theme()
{
    // The theme is not in the snapshot either, so the redraw has to be forced.
    redraw_all = true;
    repaint();
}

void vesk_status_display::draw_large_bar_bounds(vesk_bitmap &bitmap, int x, int y, int w, int h)
{
    // x and y name the corner outside the bar: the inside runs from x + 1 to x + w and y + 1 to y
    // + h. That is why callers pass their position minus 1. The centre line shows only where no
    // fill is painted over it.
    const int mid = y + 1 + h / 2;
    bitmap.DrawLine(x, y, x, y + h + 1, vesk_WHITE);
    bitmap.DrawLine(x + w + 1, y, x + w + 1, y + h + 1, vesk_WHITE);
    bitmap.DrawLine(x, mid, x + w, mid, vesk_WHITE);
}

void vesk_status_display::draw_large_bar(vesk_bitmap &bitmap, int x, int y, int w, int h, int fill,
                                         const vesk_color &body, const vesk_color &edge)
{
    // The bounds come first so that the fill covers the centre line. A positive fill grows from
    // the left and a negative one from the right; its size must not exceed w, as nothing here
    // clips it.
    draw_large_bar_bounds(bitmap, x, y, w, h);
    if (fill > 0) {
        bitmap.DrawFilledRectangle(x + 1, y + 1, x + fill, y + h, body);
        bitmap.DrawLine(x + 1, y + 1, x + fill, y + 1, edge);
        bitmap.DrawLine(x + 1, y + h, x + fill, y + h, edge);
        // Blacking the two corner pixels rounds the free end of the fill. A full bar has no free
        // end and keeps them.
        if (fill != w) {
            bitmap.DrawPixel(x + fill, y + 1, vesk_BLACK);
            bitmap.DrawPixel(x + fill, y + h, vesk_BLACK);
        }
    } else if (fill < 0) {
        // With w = 100 and fill = -30 this is x + 71, so the fill takes the 30 columns up to x +
        // 100.
        const int left = x + w + 1 + fill;
        bitmap.DrawFilledRectangle(left, y + 1, x + w, y + h, body);
        bitmap.DrawLine(left, y + 1, x + w, y + 1, edge);
        bitmap.DrawLine(left, y + h, x + w, y + h, edge);
        if (-fill != w) {
            bitmap.DrawPixel(left, y + 1, vesk_BLACK);
            bitmap.DrawPixel(left, y + h, vesk_BLACK);
        }
    }
}

// One of health, mana and movement at bar_y, with a tick for every hundred
// points below the maximum: a white mark across the centre line where the
// value has not reached it, else a dot above and below the bar in its
// colours. A maximum with more hundreds than the bar has columns would turn
// the marks into a solid band, so then there are none (and no loop over
// millions of them for a nonsense maximum).
void vesk_status_display::draw_vital_bar(vesk_bitmap &bitmap, int x, int value, int max, const vesk_color &body,
                                         const vesk_color &edge)
{
    draw_large_bar(bitmap, x - 1, bar_y - 1, bar_width, bar_height, bar_fill_columns(bar_width, value, max), body,
                   edge);
    if (max <= 100 || max / 100 > bar_width)
        return;
    // 64 bits keep both the product and the step past a large max from overflowing. With max 350
    // and a bar of 70, marks fall 20, 40 and 60 columns in; at value 250 the first two are dots
    // and the third a white mark. None is drawn at max itself.
    for (long long v = 100; v < max; v += 100) {
        const int tx = x + (int)(v * bar_width / max);
        if (value < v) {
            const int mid = bar_y + bar_height / 2;
            bitmap.DrawLine(tx, mid + 1, tx, mid - 1, vesk_WHITE);
        } else {
            bitmap.DrawPixel(tx, bar_y - 1, edge);
            bitmap.DrawPixel(tx, bar_y + bar_height + 1, body);
        }
    }
}

// Up to eight progress values, longest first; each shorter one is drawn over
// the left part of the longer ones in a brighter purple.
void vesk_status_display::draw_exp_bar(vesk_bitmap &bitmap)
{
    draw_large_bar_bounds(bitmap, exp_x - 1, row2_y - 1, bar_width, bar_height);
    for (int j = 0; j < VESK_EXP_SLOTS; j++) {
        const int value = values->exp_values[j];
        // A zero ends the list, whereas a value too small to fill a column is only passed over and
        // later ones are still drawn.
        if (value == 0)
            break;
        // The body brightens from 48 by 32 a slot and stops at 192 from the sixth; the edge is 96
        // brighter, capped at 255 from the fifth. Values must come longest first, or a later bar
        // would hide an earlier one.
        const int level = std::min(48 + 32 * j, 192);
        const int high = std::min(level + 96, 255);
        const int m = bar_fill_columns(bar_width, value, 1000);
        if (m <= 0)
            continue;
        bitmap.DrawFilledRectangle(exp_x, row2_y, exp_x + m - 1, row2_y + bar_height - 1, vesk_color(level, 0, level));
        bitmap.DrawLine(exp_x, row2_y, exp_x + m - 1, row2_y, vesk_color(high, 0, high));
        bitmap.DrawLine(exp_x, row2_y + bar_height - 1, exp_x + m - 1, row2_y + bar_height - 1,
                        vesk_color(high, 0, high));
    }
}

void vesk_status_display::draw_texts(vesk_bitmap &bitmap)
{
    const vesk_font &font = *global_button_large_font;
    const vesk_status_values &v = *values;
    char text[64];
    // text_mode also indexes the format tables, so mode 3 must stay out of this block. Only the
    // enemy's name is written in every mode.
    if (text_mode <= 2) {
        if (v.hp_enabled) {
            static const char *const hp_fmt[3] = {" hp:%4d/%d", " hp:%4d/%d", " hp:%4d"};
            static const char *const mana_fmt[3] = {" mana:%4d/%d", " mn:%4d/%d", " mn:%4d"};
            static const char *const move_fmt[3] = {" move:%4d/%d", " mv:%4d/%d", " mv:%4d"};
            // The third format of each table prints only the current value; the extra maximum is
            // still passed, and printf-style functions ignore surplus arguments.
            snprintf(text, sizeof text, hp_fmt[text_mode], v.hp, v.hp_max);
            bitmap.RenderTextTransparent(font, text, hp_x + bar_width + 1, text_y, vesk_WHITE);
            snprintf(text, sizeof text, mana_fmt[text_mode], v.mana, v.mana_max);
            bitmap.RenderTextTransparent(font, text, mana_x + bar_width + 1, text_y, vesk_WHITE);
            snprintf(text, sizeof text, move_fmt[text_mode], v.move, v.move_max);
            bitmap.RenderTextTransparent(font, text, move_x + bar_width + 1, text_y, vesk_WHITE);
        }
        if (v.exp_enabled) {
            // exp_values counts in thousandths: 995 shows as 99%, 1000 as FULL, and a negative
            // value as 0%.
            const int p = v.exp_values[0] / 10;
            const char *label = text_mode == 0 ? "exp" : "xp";
            if (p > 99)
                snprintf(text, sizeof text, " %s: FULL", label);
            else
                snprintf(text, sizeof text, " %s: %d%%", label, p < 0 ? 0 : p);
            bitmap.RenderTextTransparent(font, text, exp_x + bar_width + 1, v.enemy_enabled ? row2_text_y : text_y,
                                         vesk_WHITE);
        }
    }
    if (v.enemy_enabled) {
        // Built as a string rather than in text, so a long name is not cut at 64 characters.
        std::string name = " ";
        name += v.enemy_name;
        bitmap.RenderTextTransparent(font, name.c_str(), hp_x + bar_width + 1, row2_text_y, vesk_WHITE);
    }
}

// Everything the picture depends on besides the layout.
std::string vesk_status_display::drawn_state() const
{
    const vesk_status_values &v = *values;
    // Twenty ints of up to 11 characters and 18 separators make at most 238, so 256 is enough. The
    // name is appended outside the buffer because its length is open. A newly drawn value must be
    // added here, or a change in it alone will not repaint.
    char head[256];
    snprintf(head, sizeof head, "%d %d %d %d %d %d|%d %d %d %d %d %d %d %d|%d|%d%d%d|%d %d|", v.hp, v.hp_max,
             v.mana, v.mana_max, v.move, v.move_max, v.exp_values[0], v.exp_values[1], v.exp_values[2],
             v.exp_values[3], v.exp_values[4], v.exp_values[5], v.exp_values[6], v.exp_values[7],
             v.enemy_percent, v.hp_enabled, v.enemy_enabled, v.exp_enabled, border_flags, flash_count);
    return std::string(head) + v.enemy_name;
}

void vesk_status_display::repaint_dc(vesk_bitmap &bitmap)
{
    std::string state = drawn_state();
    // Returning here leaves the bitmap untouched, so it must still hold the previous picture.
    // flash_count and border_flags are part of the snapshot, which is what lets a blinking frame
    // through.
    if (!redraw_all && state == last_drawn)
        return;
    redraw_all = false;
    last_drawn.swap(state);
    mark_all_changed();

    const vesk_status_values &v = *values;
    bitmap.Clear(vesk_BLACK);
    // The frame and texts go down before the bars, so a bar covers them wherever they overlap.
    draw_frame(bitmap);
    draw_texts(bitmap);
    if (v.hp_enabled) {
        draw_vital_bar(bitmap, hp_x, v.hp, v.hp_max, hp_body, hp_edge);
        draw_vital_bar(bitmap, mana_x, v.mana, v.mana_max, mana_body, mana_edge);
        draw_vital_bar(bitmap, move_x, v.move, v.move_max, move_body, move_edge);
    }
    if (v.enemy_enabled)
        draw_large_bar(bitmap, hp_x - 1, row2_y - 1, bar_width, bar_height,
                       bar_fill_columns(bar_width, v.enemy_percent, 100), enemy_body, enemy_edge);
    if (v.exp_enabled)
        draw_exp_bar(bitmap);
}

const char *vesk_status_display::tooltip_at(int x, int y) const
{
    auto inside = [&](int bx, int by) {
        // Hits count on the bars alone, not on their labels. The coordinates come from the last
        // resize, and each test first asks whether its group is enabled, because a disabled one
        // keeps old or shared positions.
        return x >= bx && x <= bx + bar_width && y >= by && y <= by + bar_height;
    };
    const vesk_status_values &v = *values;
    if (v.hp_enabled && inside(hp_x, bar_y))
        return "Your current health.";
    if (v.hp_enabled && inside(mana_x, bar_y))
        return "Your current mana.";
    if (v.hp_enabled && inside(move_x, bar_y))
        return "Your current movement.";
    if (v.enemy_enabled && inside(hp_x, row2_y))
        return "Your current enemy's health.";
    if (v.exp_enabled && inside(exp_x, row2_y))
        return "Your accumulated experience towards your next level.";
    return nullptr;
}

void vesk_status_display::mouse_event_handler(wxMouseEvent &event)
{
    const char *tip = tooltip_at(event.GetX(), event.GetY());
    // Moving within one bar yields the same text, so the tooltip is left alone; it is removed once
    // the pointer is on no bar.
    const wxToolTip *current = GetToolTip();
    if (!tip) {
        if (current)
            UnsetToolTip();
    } else if (!current || current->GetTip() != tip) {
        SetToolTip(tip);
    }
    // Skipping lets wxWidgets carry on with its own handling of the event.
    event.Skip();
}
