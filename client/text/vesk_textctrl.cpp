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
    wxSize size = GetClientSize();
    set_pane_size(std::max(size.GetWidth(), 1), std::max(size.GetHeight(), 1));
    repaint();
}

void vesk_textctrl::layout_changed()
{
    Refresh(false);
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

void vesk_textctrl::repaint_dc(vesk_bitmap &bitmap)
{
    bitmap.Clear(background);
    int lh = line_height;
    if (lh <= 0)
        return;
    int h = bitmap.GetHeight();
    std::lock_guard<std::mutex> guard(mutex);
    if (!top_anchored) {
        int index = get_view();
        for (int y = h - lh - 1; y > -lh && index >= 0; y -= lh, index--)
            render_line(bitmap, get_line(index), y);
    } else {
        int index = std::max(get_view(), 0);
        for (int y = 0; y < h && index <= get_last_line(); y += lh, index++)
            render_line(bitmap, get_line(index), y);
    }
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
