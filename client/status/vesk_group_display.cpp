/*
 * Draws the group pane and answers pointer and focus events over it. A "group" message enters
 * through update, which parses it into rows, fits the window's height to them and asks for a
 * repaint; repaint_dc then walks the rows from the top and draws each with draw_hp_bars and
 * draw_bar. Painting and tooltip_at both derive positions from rows and the two row heights, so a
 * change to the vertical layout has to be made in both and in group_rows_height.
 */
#include "vesk_group_display.h"

#include <algorithm>

#include <wx/event.h>
#include <wx/tooltip.h>

#include "borders.h"
#include "qorinconfig.h"
#include "vesk_font.h"
#include "vesk_status_host.h"
#include "vesk_status_values.h"

namespace {

const vesk_color hp_body(160, 0, 0), hp_edge(255, 64, 128);
const vesk_color mana_body(0, 64, 160), mana_edge(64, 128, 255);
const vesk_color move_body(192, 192, 0), move_edge(255, 255, 128);

// Dash and dot rows share the small height; only members get the large one.
int row_height(const vesk_group_display &g, const hpbar_display_data &row)
{
    return row.kind == GROUP_ROW_MEMBER ? g.row_height_large : g.row_height_small;
}

} // namespace

vesk_group_display::vesk_group_display(wxWindow *parent, wxWindowID id, const wxString &name,
                                       vesk_status_host *host)
    : vesk_embedded_window(parent, id, name), host(host)
{
    Bind(wxEVT_MOTION, &vesk_group_display::mouse_event_handler, this);
    Bind(wxEVT_ENTER_WINDOW, &vesk_group_display::mouse_event_handler, this);
    Bind(wxEVT_LEAVE_WINDOW, &vesk_group_display::mouse_event_handler, this);
    Bind(wxEVT_SET_FOCUS, &vesk_group_display::OnFocus, this);
    // Sets the row heights from the real font before the first message arrives, replacing the
    // header's defaults.
    change_button_font();
}

int vesk_group_display::update(const char *text)
{
    rows = parse_group_text(text);
    // No rows, whether from an empty message or one whose first line does not parse, hides the
    // pane; its size is left alone, so the caller is told nothing changed.
    if (rows.empty()) {
        Hide();
        return 0;
    }
    const int changed = reposition_window();
    // A group setting of 0 keeps the pane hidden, yet the rows and size stay current.
    Show(QorinConfig::GetGroupStatus() != 0);
    repaint();
    return changed;
}

// Compares the height the rows need with the window's and returns 1 only after a resize. When
// growing upwards, a pane at y 300 with height 100 that shrinks to 71 moves to y 329, so its
// bottom stays at 400.
int vesk_group_display::reposition_window()
{
    const int height = get_ysize();
    const wxRect r = GetRect();
    if (height == r.height)
        return 0;
    // "Left Bottom" keeps the bottom edge, so the list grows upwards.
    const int top = QorinConfig::GetLayout() == 2 ? r.y + r.height - height : r.y;
    SetSize(r.x, top, r.width, height);
    return 1;
}

void vesk_group_display::reset()
{
    Hide();
    rows.clear();
}

void vesk_group_display::change_button_font()
{
    int w = 0, th = 0;
    back_buffer().GetTextSize(*global_button_large_font, "Abcdefg", &w, &th);
    // Both heights must be set before reposition_window, which reads them through get_ysize. A
    // text height of 16 gives rows of 14 and 26.
    row_height_small = th - 2;
    row_height_large = 2 * th - 6;
    reposition_window();
    repaint();
}

void vesk_group_display::change_theme() { repaint(); }

void vesk_group_display::resize(int changed) { repaint(); }

// Draws one bar whose top line is the edge colour, with the body below it and the bottom line left
// for the frame: at y 10 and h 7 the edge is on 10, the body on 11 to 15 and the frame on 16. Any
// mode but 1 fills from the right. With x 4, w 62 and a fill of 31, mode 1 covers columns 4 to 34,
// the other 35 to 65.
void vesk_group_display::draw_bar(vesk_bitmap &bitmap, const vesk_color &body, const vesk_color &edge, int value,
                                  int max, int x, int y, int w, int h, int mode, bool centre_line)
{
    const int fill = bar_fill_columns(w, value, max);
    const vesk_color frame = centre_line ? vesk_color(128, 128, 128) : vesk_color(64, 64, 64);
    // Drawn before the body, which then covers it, so the line shows through the unfilled part.
    if (centre_line)
        bitmap.DrawLine(x + 1, y - 1 + h / 2, x + w - 2, y - 1 + h / 2, frame);
    // An empty bar (fill 0) shows no body at all. Drawn like any other fill,
    // its body's corners would come the wrong way round (x and x - 1), and
    // the rectangle fill, which orders its corners, and the line, which
    // includes both ends, would leave a one-pixel sliver of body and edge
    // colour: a member at 0 would look like one with a little left.
    if (mode == 1) {
        // Docked column: fills from the left.
        if (fill > 0) {
            bitmap.DrawFilledRectangle(x, y + 1, x - 1 + fill, y + h - 2, body);
            bitmap.DrawLine(x, y, x - 1 + fill, y, edge);
            // Blackening the corner at the moving end makes the bar look rounded there.
            bitmap.DrawPixel(x - 1 + fill, y, vesk_BLACK);
        }
        // Stacked bars get an L-shaped frame, a side where the fill starts and a base line; bars
        // with a centre line get both sides instead.
        if (!centre_line) {
            bitmap.DrawLine(x - 1, y - 1, x - 1, y - 1 + h, frame);
            bitmap.DrawLine(x, y - 1 + h, x + w - 2, y - 1 + h, frame);
        } else {
            if (fill > 0)
                bitmap.DrawPixel(x - 1 + fill, y + h - 2, vesk_BLACK);
            bitmap.DrawLine(x - 1, y - 1, x - 1, y - 1 + h, frame);
            bitmap.DrawLine(x - 1 + w, y - 1, x - 1 + w, y - 1 + h, frame);
        }
    } else {
        // Over the text: fills from the right, towards the right-aligned name.
        if (fill > 0) {
            bitmap.DrawFilledRectangle(x + w - fill, y + 1, x + w - 1, y + h - 2, body);
            bitmap.DrawLine(x + w - fill, y, x + w - 1, y, edge);
            bitmap.DrawPixel(x + w - fill, y, vesk_BLACK);
        }
        if (!centre_line) {
            bitmap.DrawLine(x + w, y - 1, x + w, y - 1 + h, frame);
            bitmap.DrawLine(x + 1, y - 1 + h, x + w - 1, y - 1 + h, frame);
        } else {
            if (fill > 0)
                bitmap.DrawPixel(x + w - fill, y + h - 2, vesk_BLACK);
            bitmap.DrawLine(x, y - 1, x, y - 1 + h, frame);
            bitmap.DrawLine(x + w, y - 1, x + w, y - 1 + h, frame);
        }
    }
}

void vesk_group_display::draw_hp_bars(vesk_bitmap &bitmap, const hpbar_display_data &row, int x, int y, int w,
                                      int h, int mode, int setting)
{
    const vesk_font &font = *global_button_large_font;
    int tw = 0, th = 0;
    bitmap.GetTextSize(font, row.name.c_str(), &tw, &th);
    // Setting 1 stacks the bars in a little under half the row; otherwise three fit side by side.
    // For w 200 that is 83 or 62 pixels, and a very narrow pane still gets 1.
    const int bw = std::max(setting == 1 ? (7 * w - 21) / 16 - 3 : (w - 3) / 3 - 3, 1);

    // Where the name goes.
    auto centred = [&](int extra) {
        // Text taller than its row can start too high: y 1, h 14 and th 16 give 0, which becomes
        // 1.
        const int ty = y + (h - th) / 2 + extra;
        // Text taller than its row can start above the pane: y 1, h 14 and th 16 give 0, which
        // becomes 1.
        return ty <= 0 ? 1 : ty;
    };
    const bool member = row.kind == GROUP_ROW_MEMBER;
    int nx, ny;
    if (mode == 1) {
        if (!member) {
            nx = bw + 6;
            ny = centred(0);
        } else if (setting == 1) {
            nx = bw + 6;
            ny = centred(1);
        } else {
            nx = 3;
            ny = y;
        }
    } else if (setting == 1) {
        nx = bw + 6;
        ny = centred(1);
    } else if (!member) {
        // Right-aligned, but a long name starts after the bars rather than under them: with w 200,
        // bw 62 and tw 150 it starts at 68, not 50.
        nx = std::max(bw + 6, w - tw);
        ny = centred(0);
    } else {
        nx = w - tw;
        ny = y;
    }
    bitmap.RenderTextTransparent(font, row.name.c_str(), nx, ny, vesk_WHITE);

    const int bx = x + 3;
    // Stacked bars: height and step, at least one pixel each.
    auto stacked = [](int space, int count, int *step) {
        // The step includes a one-pixel gap. A space of 22 for 3 bars gives height 7 and step 8.
        int bh = space / count;
        if (bh <= 0) {
            *step = 2;
            return 1;
        }
        *step = bh + 1;
        return bh;
    };
    // Rows that are not members show health and movement only; their mana is parsed but not drawn.
    if (!member) {
        int step;
        const int bh = stacked(h - 3, 2, &step);
        draw_bar(bitmap, hp_body, hp_edge, row.hp, row.hp_max, bx, y + 1, bw, bh, mode, false);
        draw_bar(bitmap, move_body, move_edge, row.move, row.move_max, bx, y + 1 + step, bw, bh, mode, false);
    } else if (setting == 1) {
        int step;
        const int bh = stacked(h - 4, 3, &step);
        draw_bar(bitmap, hp_body, hp_edge, row.hp, row.hp_max, bx, y + 2, bw, bh, mode, false);
        draw_bar(bitmap, mana_body, mana_edge, row.mana, row.mana_max, bx, y + 2 + step, bw, bh, mode, false);
        draw_bar(bitmap, move_body, move_edge, row.move, row.move_max, bx, y + 2 + 2 * step, bw, bh, mode, false);
    } else {
        // The bars take a quarter of the row near its bottom, beneath the name: h 26 gives height
        // 6, starting 17 below y.
        const int bh = std::max(h / 4, 1);
        const int top = std::max(y + h - (3 * bh) / 2, 1);
        draw_bar(bitmap, hp_body, hp_edge, row.hp, row.hp_max, bx, top, bw, bh, mode, true);
        draw_bar(bitmap, mana_body, mana_edge, row.mana, row.mana_max, bx + (bw + 3), top, bw, bh, mode, true);
        draw_bar(bitmap, move_body, move_edge, row.move, row.move_max, bx + 2 * (bw + 3), top, bw, bh, mode, true);
    }
}

void vesk_group_display::repaint_dc(vesk_bitmap &bitmap)
{
    const int W = bitmap.GetWidth(), H = bitmap.GetHeight();
    const vesk_color frame = host ? host->theme_frame_colour() : vesk_color(192, 192, 0);
    const int setting = QorinConfig::GetGroupStatus();
    bitmap.Clear(vesk_BLACK);
    int y = 1;
    bool dash_seen = false;
    for (size_t i = 0; i < rows.size(); i++) {
        const hpbar_display_data &row = rows[i];
        const int h = row_height(*this, row);
        // Only the first dash row opens a gap, and the dividing line is left out when no row
        // stands above it.
        if (row.kind == GROUP_ROW_DASH && !dash_seen) {
            dash_seen = true;
            if (i > 0) {
                y += 1;
                bitmap.DrawLine(2, y, W - 3, y, frame);
            }
            y += 3;
        }
        if (y >= H)
            break;  // the rest falls below the pane
        draw_hp_bars(bitmap, row, 1, y, W - 2, h, dock_mode, setting);
        y += h + 1;
    }
    // Drawn last so that no row can paint over the border.
    draw_thin_border(bitmap, frame, W, H);
}

// Takes each row's height plus its one-pixel gap off n until the pointer falls within a row. The
// gap pixel counts for the row above: with a first row of 24, y 25 still names it.
std::string vesk_group_display::tooltip_at(int y) const
{
    int n = y - 1;
    bool dash_seen = false;
    for (const hpbar_display_data &row : rows) {
        if (row.kind == GROUP_ROW_DASH && !dash_seen) {
            dash_seen = true;
            n -= 3;
        }
        const int h = row_height(*this, row);
        if (h >= n) {
            std::string tip = "Status for group member '" + row.name + "'.";
            if (tip.size() > GROUP_NAME_MAX)
                tip.resize(GROUP_NAME_MAX);
            return tip;
        }
        // The extra pixel is the gap below a row, which counts for the row above it: with a first
        // row of 24, y 25 still names that row.
        n -= h + 1;
    }
    return std::string();
}

void vesk_group_display::mouse_event_handler(wxMouseEvent &event)
{
    const std::string tip = event.Leaving() ? std::string() : tooltip_at(event.GetY());
    // The current text is compared first so that motion within one row does not set the same
    // tooltip again.
    const wxToolTip *current = GetToolTip();
    if (tip.empty()) {
        if (current)
            UnsetToolTip();
    } else if (!current || current->GetTip() != wxString(tip.c_str(), wxConvISO8859_1)) {
        SetToolTip(wxString(tip.c_str(), wxConvISO8859_1));
    }
    event.Skip();
}

void vesk_group_display::OnFocus(wxFocusEvent &event)
{
    // The pane takes no keyboard input, so focus goes straight back through the host, if there is
    // one.
    if (host)
        host->give_focus_back(this);
}
