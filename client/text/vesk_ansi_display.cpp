#include "vesk_ansi_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <wx/string.h>

#include "qorinconfig.h"
#include "random.h"
#include "vesk_font.h"
#include "vesk_log_writer.h"
#include "vesk_text_tail.h"
#include "vesk_textctrl.h"

namespace {

// Text goes to the store in pieces that stay within its 7,999-byte append
// limit even when every byte is a tab that becomes 8 spaces.
const size_t direct_piece = 999;

} // namespace

// ---------------------------------------------------------------------------
// vesk_ansi_scrollbar

vesk_ansi_scrollbar::vesk_ansi_scrollbar(wxWindow *parent, wxWindowID id)
    : wxScrollBar(parent, id, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL, wxDefaultValidator,
                  "scrollBar")
{
}

// ---------------------------------------------------------------------------
// vesk_ansi_display

std::function<int(wxWindow *)> vesk_ansi_display::focus_hook;
std::function<void(vesk_ansi_display *)> vesk_ansi_display::lock_state_hook;

int vesk_ansi_display::pass_focus(wxWindow *window)
{
    return focus_hook ? focus_hook(window) : 0;
}

vesk_ansi_display::vesk_ansi_display(wxWindow *parent, wxWindowID id, const wxString &name)
    : vesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
    track_changes();
    textctrl = new vesk_textctrl(this, wxID_ANY, name + " text");
    scrollbar = new vesk_ansi_scrollbar(this, wxID_ANY);
    textctrl->owner = this;

    Bind(wxEVT_MOUSEWHEEL, &vesk_ansi_display::mouseWheelEvent, this);
    Bind(wxEVT_SET_FOCUS, &vesk_ansi_display::focus_handler, this);
    scrollbar->Bind(wxEVT_SET_FOCUS, &vesk_ansi_display::focus_handler, this);
    const wxEventTypeTag<wxScrollEvent> scroll_events[] = {
        wxEVT_SCROLL_TOP,       wxEVT_SCROLL_BOTTOM,     wxEVT_SCROLL_LINEUP,
        wxEVT_SCROLL_LINEDOWN,  wxEVT_SCROLL_PAGEUP,     wxEVT_SCROLL_PAGEDOWN,
        wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
    };
    for (const auto &type : scroll_events)
        scrollbar->Bind(type, &vesk_ansi_display::handle_scroll_event, this);

    reset_colors();
}

vesk_ansi_display::~vesk_ansi_display()
{
    stop_animation();
    // The children (text store, scrollbar) are destroyed by the toolkit after
    // this; the store must not call back into a display that is going away,
    // nor draw into a tail that may go first.
    textctrl->owner = nullptr;
    textctrl->set_tail(nullptr);
}

void vesk_ansi_display::write_direct(const char *text)
{
    size_t length = strlen(text);
    if (length <= direct_piece) {
        textctrl->AppendRawText(text);
        if (!auto_scroll)
            update_split();
        return;
    }
    char piece[direct_piece + 1];
    for (size_t at = 0; at < length; at += direct_piece) {
        size_t n = std::min(direct_piece, length - at);
        memcpy(piece, text + at, n);
        piece[n] = 0;
        textctrl->AppendRawText(piece);
    }
    if (!auto_scroll)
        update_split();
}

void vesk_ansi_display::clear_direct()
{
    textctrl->Clear();
    if (!auto_scroll)
        update_split();
}

int vesk_ansi_display::visible_lines()
{
    return textctrl->get_visible_line_count();
}

// The store keeps one background for the whole view, so reverse video cannot
// swap colours per run: it turns the whole view dark grey.
void vesk_ansi_display::set_color_direct(const vesk_color &rgb, int attr)
{
    vesk_color bg = (attr == ANSI_REVERSE) ? vesk_color(64, 64, 64) : vesk_color(0, 0, 0);
    textctrl->SetTextColor(rgb, bg);
}

void vesk_ansi_display::suspend_updates()
{
    suspended = true;
}

void vesk_ansi_display::resume_updates()
{
    if (!suspended)
        return;
    suspended = false;
    rerender();
    repaint();
    textctrl->repaint();
}

void vesk_ansi_display::rerender()
{
    rerender_flush();
    textctrl->Clear();
    for (const vesk_render_list *run = render_head; run; run = run->next) {
        set_color_direct(run->color, run->attribute);
        write_direct(run->text);
    }
    // Colour changes after the last run (with no text yet) must hold for the
    // text that comes next, as they would have without the re-render.
    set_color_direct(pending.color, pending.attribute);
    scroll_to_bottom();
}

void vesk_ansi_display::clear_scrollback()
{
    rerender_flush();
    clear_render_list();
    if (!suspended)
        textctrl->Clear();
    if (!auto_scroll)
        update_split();
    reset_color_records();
    reset_colors();
}

void vesk_ansi_display::render_html_to_file(FILE *file)
{
    rerender_flush();
    vesk_write_log_html(file, render_head, time(nullptr));
}

void vesk_ansi_display::render_text_to_file(FILE *file)
{
    rerender_flush();
    vesk_write_log_text(file, render_head);
}

void vesk_ansi_display::set_line_wrap_enable(int on)
{
    textctrl->wrap = on != 0;
    rerender();
}

void vesk_ansi_display::change_font(vesk_font *font)
{
    textctrl->set_display_font(font);
    resync_colors();
    update_split(true);
    set_scrollbar();
    refresh();
}

void vesk_ansi_display::set_initial_font(vesk_font *font)
{
    textctrl->set_display_font(font);
}

void vesk_ansi_display::refresh()
{
    request_repaint();
    textctrl->request_repaint();
    if (split_open)
        tail->request_repaint();
}

void vesk_ansi_display::refresh_text()
{
    textctrl->request_repaint();
    if (split_open)
        tail->request_repaint();
    set_scrollbar();
}

// ---------------------------------------------------------------------------
// Layout and drawing

void vesk_ansi_display::resize(int changed_size)
{
    if (changed_size)
        shown.valid = false; // a new back buffer
    wxSize size = GetClientSize();
    int w = size.GetWidth();
    int h = size.GetHeight();
    int s = scrollbar->GetBestSize().GetWidth();
    scrollbar->SetSize(w - s, 0, std::max(s, 1), std::max(h, 1));
    enable_scrolling();
    scrollbar->Show(scrollbar_enabled);
    place_text_panes();
    set_scrollbar();
    Refresh(false);
}

vesk_ansi_display::text_area vesk_ansi_display::area_now() const
{
    text_area a;
    wxSize size = GetClientSize();
    int w = size.GetWidth();
    int h = size.GetHeight();
    int sw = get_scrollbar_width();
    if (frame) {
        a.x = a.y = 2;
        a.width = std::max(w - 4 - sw, 1);
        a.height = std::max(h - 4, 1);
    } else {
        a.width = std::max(w - sw, 1);
        a.height = std::max(h, 1);
    }
    // The tail in whole lines: its lowest line's top is one row above its
    // bottom, as in every bottom-anchored pane.
    int lh = textctrl->get_line_height();
    if (lh <= 0)
        return a;
    int lines = std::max(a.height / 3 / lh, 4);
    a.tail_height = lines * lh + 1;
    a.upper = a.height - a.tail_height - separator_rows;
    a.tail_top = a.y + a.upper + separator_rows;
    a.room = a.upper >= lh + 1;
    return a;
}

bool vesk_ansi_display::split_wanted() const
{
    return offers_split_view && frame && !never_lock && !auto_scroll && QorinConfig::GetSplitView() &&
           textctrl->get_view() < textctrl->get_last_line() && area_now().room;
}

int vesk_ansi_display::scrolled_back_line_count() const
{
    int lh = textctrl->get_line_height();
    if (lh <= 0 || !offers_split_view || !frame || never_lock || !QorinConfig::GetSplitView())
        return textctrl->get_visible_line_count();
    text_area a = area_now();
    return a.room ? std::max(a.upper / lh, 1) : std::max(a.height / lh, 1);
}

int vesk_ansi_display::separator_top() const
{
    if (!split_open)
        return -1;
    text_area a = area_now();
    return a.room ? a.y + a.upper : -1;
}

// The store's pane alone in the text area, or above the tail.
void vesk_ansi_display::place_text_panes()
{
    text_area a = area_now();
    if (!split_open || !a.room) {
        textctrl->SetSize(a.x, a.y, a.width, a.height);
        if (tail)
            tail->Hide();
        return;
    }
    textctrl->SetSize(a.x, a.y, a.width, a.upper);
    tail->SetSize(a.x, a.tail_top, a.width, a.tail_height);
    if (!tail->IsShown()) {
        tail->Show();
        tail->repaint();
    }
}

void vesk_ansi_display::update_split(bool replace)
{
    if (!offers_split_view && !split_open)
        return;
    bool want = split_wanted();
    if (want == split_open && !(replace && split_open))
        return;
    if (want && !tail) {
        tail = new vesk_text_tail(this, textctrl);
        tail->Hide();
        textctrl->set_tail(tail);
    }
    if (want != split_open)
        textctrl->invalidate_tail(); // its buffer shows another time
    split_open = want;
    place_text_panes();
    set_scrollbar();
    request_repaint(); // the separator
}

void vesk_ansi_display::frame_colors(vesk_color *inner, vesk_color *outer) const
{
    if (flash_count > 0) {
        vesk_color c = (flash_count & 1) ? vesk_color(255, 255, 255) : vesk_color(0, 0, 0);
        *inner = c;
        *outer = c;
    } else if (!auto_scroll) {
        *inner = vesk_color(192, 0, 0);
        *outer = vesk_color(255, 0, 0);
    } else {
        *inner = vesk_color(128, 128, 128);
        *outer = vesk_color(255, 255, 255);
    }
}

// The rings are drawn inner first, then outer, each as four solid lines; the
// outer lines reach one pixel past the text area's right end, under the
// scrollbar. Drawn again in the same order over an old frame they leave the
// same pixels as on a cleared bitmap, since every pixel takes the colour of
// the last line over it.
void vesk_ansi_display::draw_frame(vesk_bitmap &bitmap, int w, int h, const vesk_color &inner,
                                   const vesk_color &outer)
{
    bitmap.DrawLine(1, 1, w - 1, 1, inner);
    bitmap.DrawLine(1, 1, 1, h - 1, inner);
    bitmap.DrawLine(1, h - 2, w - 1, h - 2, inner);
    bitmap.DrawLine(w - 2, 1, w - 2, h - 1, inner);
    bitmap.DrawLine(0, 0, w, 0, outer);
    bitmap.DrawLine(0, 0, 0, h, outer);
    bitmap.DrawLine(0, h - 1, w, h - 1, outer);
    bitmap.DrawLine(w - 1, 0, w - 1, h, outer);
}

// The separator of a split view: rows top and top + 1 across the text area,
// between the frame's inner rings (which it touches).
void vesk_ansi_display::draw_separator(vesk_bitmap &bitmap, int w, int top, const vesk_color &color)
{
    bitmap.DrawFilledRectangle(2, top, w - 3, top + separator_rows - 1, color);
}

// Only the strip left of the scrollbar is ever put on the screen: the
// scrollbar draws itself, and the text pane covers the inside.
void vesk_ansi_display::repaint_dc(vesk_bitmap &bitmap)
{
    drawn_frame now;
    now.valid = true;
    now.bitmap = &bitmap;
    now.width = bitmap.GetWidth();
    now.height = bitmap.GetHeight();
    now.scrollbar_width = get_scrollbar_width();
    now.frame = frame;
    frame_colors(&now.inner, &now.outer);
    now.separator = frame ? separator_top() : -1;
    int w = now.width - now.scrollbar_width;
    int h = now.height;
    bool own = &bitmap == &back_buffer();
    if (own && shown.valid && shown.bitmap == now.bitmap && shown.width == now.width &&
        shown.height == now.height && shown.scrollbar_width == now.scrollbar_width && shown.frame == now.frame) {
        bool same_colours = shown.inner == now.inner && shown.outer == now.outer;
        int old_separator = shown.separator;
        shown = now;
        // A separator that moved or went: its old rows are background again
        // (the text panes cover them on the screen).
        if (old_separator >= 0 && old_separator != now.separator) {
            draw_separator(bitmap, w, old_separator, vesk_color(0, 0, 0));
            mark_changed(wxRect(0, old_separator, w, separator_rows));
        }
        bool new_separator = now.separator >= 0 && now.separator != old_separator;
        if (same_colours || !frame) {
            if (new_separator) {
                draw_separator(bitmap, w, now.separator, now.outer);
                mark_changed(wxRect(0, now.separator, w, separator_rows));
            }
            return;
        }
        draw_frame(bitmap, w, h, now.inner, now.outer);
        mark_changed(wxRect(0, 0, w, 2));
        mark_changed(wxRect(0, h - 2, w, 2));
        mark_changed(wxRect(0, 0, 2, h));
        mark_changed(wxRect(w - 2, 0, 2, h));
        if (now.separator >= 0) {
            draw_separator(bitmap, w, now.separator, now.outer);
            mark_changed(wxRect(0, now.separator, w, separator_rows));
        }
        return;
    }
    bitmap.Clear(vesk_color(0, 0, 0));
    if (frame)
        draw_frame(bitmap, w, h, now.inner, now.outer);
    if (now.separator >= 0)
        draw_separator(bitmap, w, now.separator, now.outer);
    if (own) {
        shown = now;
        mark_changed(wxRect(0, 0, std::max(w, 1), h));
    }
}

// The frame's blinking (16 steps of 200 ms); the scrollbar is brought up to
// date with every repaint from here.
int vesk_ansi_display::animation_callback(int ms)
{
    flash_elapsed += ms;
    if (flash_elapsed >= flash_period) {
        flash_elapsed = (ms >= flash_period) ? 0 : flash_elapsed - flash_period;
        if (flash_count > 0)
            flash_count--;
    }
    if (flash_count == flash_shown)
        return flash_count > 0;
    flash_shown = flash_count;
    repaint();
    set_scrollbar();
    return flash_count > 0;
}

// ---------------------------------------------------------------------------
// Scrolling. position mirrors the store's view.

void vesk_ansi_display::scroll_to_bottom()
{
    int last = textctrl->get_last_line();
    if (textctrl->top_anchored)
        position = last + 1 - textctrl->get_visible_line_count();
    else
        position = last;
    textctrl->ShowPosition(position);
    position = textctrl->get_view();
    set_scrollbar();
    update_split();
}

void vesk_ansi_display::lock_state_changed()
{
    refresh();
    if (lock_state_hook)
        lock_state_hook(this);
}

void vesk_ansi_display::disable_scrolling()
{
    if (!auto_scroll)
        return;
    if (!never_lock) {
        auto_scroll = false;
        textctrl->locked = true;
        scroll_to_bottom();
    }
    lock_state_changed();
}

void vesk_ansi_display::enable_scrolling()
{
    if (auto_scroll)
        return;
    auto_scroll = true;
    textctrl->locked = false;
    scroll_to_bottom();
    lock_state_changed();
}

void vesk_ansi_display::scroll_amount(int d)
{
    int last = textctrl->get_last_line();
    int visible = textctrl->get_visible_line_count();
    // The store moves its view by itself (new lines while following, Clear,
    // re-layout), so a scroll starts from the view shown, not from the last
    // position this display set.
    position = textctrl->get_view();
    int p = position + d;
    if (!textctrl->top_anchored) {
        if (p < visible - 1)
            p = visible - 1;
        if (p >= last) {
            p = last;
            enable_scrolling();
        }
    } else {
        if (p < 0)
            p = 0;
        int m = last + 1 - visible;
        if (p >= m) {
            p = m;
            enable_scrolling();
        }
    }
    textctrl->ShowPosition(p);
    position = textctrl->get_view();
    set_scrollbar();
    update_split();
}

static int half_page(int visible)
{
    return std::max(visible / 2, 1);
}

void vesk_ansi_display::scroll_up()
{
    scroll_amount(-half_page(textctrl->get_visible_line_count()));
}

void vesk_ansi_display::scroll_down()
{
    scroll_amount(half_page(textctrl->get_visible_line_count()));
}

void vesk_ansi_display::scroll_up(int n)
{
    int h = half_page(textctrl->get_visible_line_count());
    scroll_amount(-std::max(std::min(n, h), 1));
}

void vesk_ansi_display::scroll_down(int n)
{
    int h = half_page(textctrl->get_visible_line_count());
    scroll_amount(std::max(std::min(n, h), 1));
}

void vesk_ansi_display::disable_and_set_scroll_position_i(int p)
{
    int visible = textctrl->get_visible_line_count();
    int last = textctrl->get_last_line();
    int b = textctrl->top_anchored ? last + visible : last;
    if (b > visible) {
        position = textctrl->set_scrollbar_position(p);
        if (position >= b) {
            enable_scrolling();
        } else {
            if (auto_scroll && !never_lock) {
                auto_scroll = false;
                textctrl->locked = true;
                lock_state_changed();
            }
            refresh();
        }
    } else {
        position = p;
        enable_scrolling();
    }
    update_split();
    if (!pass_focus(this))
        SetFocus();
}

void vesk_ansi_display::disable_and_set_scroll_position(int p)
{
    refresh();
    position = textctrl->set_scrollbar_position(p);
    set_scrollbar();
    update_split();
}

int vesk_ansi_display::get_scroll_position() const
{
    return scrollbar->GetThumbPosition();
}

void vesk_ansi_display::set_scrollbar()
{
    int pos, range, thumb;
    textctrl->get_scrollbar_data(&pos, &range, &thumb);
    pos = std::max(pos, 0);
    range = std::max(range, 0);
    scrollbar->SetScrollbar(pos, thumb, range, thumb);
}

void vesk_ansi_display::set_scrollbar_enable(int on)
{
    bool enable = on != 0;
    if (enable == scrollbar_enabled)
        return;
    scrollbar_enabled = enable;
    resize(1);
}

int vesk_ansi_display::get_scrollbar_width() const
{
    return scrollbar_enabled ? scrollbar->GetSize().GetWidth() : 0;
}

// ---------------------------------------------------------------------------
// Events

void vesk_ansi_display::mouseWheelEvent(wxMouseEvent &event)
{
    int rotation = event.GetWheelRotation();
    if (rotation == 0)
        return;
    disable_scrolling();
    if (rotation > 0)
        scroll_up(3);
    else
        scroll_down(3);
}

void vesk_ansi_display::handle_scroll_event(wxScrollEvent &event)
{
    disable_and_set_scroll_position_i(event.GetPosition());
}

void vesk_ansi_display::focus_handler(wxFocusEvent &event)
{
    if (!pass_focus(this))
        event.Skip();
}

// ---------------------------------------------------------------------------
// Debug fill ("//debugfill"): 100,000 lines of random words in random colours
// straight into the store, to measure how the store grows.

void vesk_ansi_display::generate_debug_fill_data()
{
    long characters = 0;
    char word[16];
    for (int line = 0; line < 100000; line++) {
        int words = xrand(50);
        for (int i = 0; i < words; i++) {
            int letters = xrand(10) + 1;
            for (int k = 0; k < letters; k++)
                word[k] = static_cast<char>('a' + letters - k);
            word[letters] = ' ';
            word[letters + 1] = 0;
            vesk_color fg(xrand(255), xrand(255), xrand(255));
            vesk_color bg(xrand(255), xrand(255), xrand(255));
            textctrl->SetTextColor(fg, bg);
            textctrl->AppendRawText(word);
            characters += letters + 1;
        }
        textctrl->AppendRawText("\n");
        characters++;
    }
    set_color_direct(pending.color, pending.attribute);
    char message[100];
    snprintf(message, sizeof message, "%ld characters written (%ld kb).\n", characters, characters / 1000);
    write(message);
    printf("size of vesk_textctrl_chunk %5d\n", static_cast<int>(sizeof(vesk_textctrl_chunk)));
    printf("size of vesk_textctrl_line  %5d\n", static_cast<int>(sizeof(vesk_textctrl_line)));
    printf("size of wxString            %5d\n", static_cast<int>(sizeof(wxString)));
    printf("size of vesk_render_list    %5d\n", static_cast<int>(sizeof(vesk_render_list)));
    printf("entries in render list   %8d\n", render_list_entries());
    fflush(stdout);
    scroll_to_bottom();
    refresh();
}
