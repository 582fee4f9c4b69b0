#ifndef VESK_ANSI_DISPLAY_H
#define VESK_ANSI_DISPLAY_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <wx/scrolbar.h>

#include "buffer.h"
#include "vesk_ansi_parser.h"
#include "vesk_color.h"
#include "vesk_embedded_window.h"
#include "vesk_textctrl.h"

class vesk_font;
class vesk_text_tail;

// The native vertical scrollbar beside a display's text.
class vesk_ansi_scrollbar : public wxScrollBar {
public:
    vesk_ansi_scrollbar(wxWindow *parent, wxWindowID id);
};

// The pane that shows game text: decodes it (vesk_ansi_parser), stores and
// draws it through its vesk_textctrl child, and steers scrolling. A 2-pixel
// frame around the text is white/grey normally, red while the scrollback is
// locked, and blinks white/black while flashing.
//
// Scroll states: following (auto-scroll on, store unlocked: the view follows
// every new line) and locked (the view stays while text arrives below). A
// display with never_lock (popups) never locks.
//
// Hooks into the main window, set once by it (class-wide, all displays share
// them):
//   focus_hook(window)      gives the focus back to the input line; returns 0
//                           when it declines (the focus event then goes on)
//   lock_state_hook(display) called after a display locked or unlocked (the
//                           status bar shows the lock of the main display)
//
// Split view (the main display only, when the setting split_view_enable is
// on): while the display is locked and its view is above the last line, the
// text area is split. The store's pane keeps the upper part and the place the
// player scrolled to; below a separator in the frame's outer colour a
// vesk_text_tail shows the newest lines: a third of the text area in whole
// lines, at least four. Unlocking closes it. A text area too low for the four
// lines, the separator and one line above them is not split.
class vesk_ansi_display : public vesk_embedded_window, public vesk_ansi_parser {
public:
    vesk_ansi_display(wxWindow *parent, wxWindowID id, const wxString &name);
    ~vesk_ansi_display() override;

    void resize(int changed) override;
    int animation_callback(int ms) override;
    void repaint_dc(vesk_bitmap &bitmap) override;

    void set_color_direct(const vesk_color &rgb, int attribute) override;
    void suspend_updates();
    void resume_updates();
    void rerender();
    void clear_scrollback();
    void set_line_wrap_enable(int on);
    void change_font(vesk_font *font);
    void set_initial_font(vesk_font *font);
    void refresh();
    void refresh_text();
    void generate_debug_fill_data();

    // The log forms of what the display has shown since its last clear
    // (vesk_log_writer), the open run included.
    void render_html_to_file(FILE *file);
    void render_text_to_file(FILE *file);

    // Scrolling.
    void scroll_to_bottom();
    void disable_scrolling();
    void enable_scrolling();
    void scroll_amount(int d);
    void scroll_up();
    void scroll_down();
    void scroll_up(int n);
    void scroll_down(int n);
    void disable_and_set_scroll_position_i(int p);
    void disable_and_set_scroll_position(int p);
    int get_scroll_position() const;
    void set_scrollbar();
    void set_scrollbar_enable(int on);
    int get_scrollbar_width() const;
    bool scrolling_enabled() const { return auto_scroll; }
    int get_position() const { return position; }

    vesk_textctrl *get_textctrl() const { return textctrl; }
    vesk_ansi_scrollbar *get_scrollbar() const { return scrollbar; }

    // The frame's two ring colours as drawn now.
    void frame_colors(vesk_color *inner, vesk_color *outer) const;

    bool frame = true;
    bool never_lock = false;
    // Set by the main window for its display: the split view may open here.
    bool offers_split_view = false;

    // Opens or closes the split as the state asks (the setting, the lock, the
    // view, the room); `replace` lays the parts out again even when it stays
    // open (another line height).
    void update_split(bool replace = false);
    bool split_is_open() const { return split_open; }
    vesk_text_tail *get_tail() const { return tail; }
    // Display rows of the separator's first row while split, else -1.
    int separator_top() const;
    // The lines the store's pane shows while scrolled back: those above the
    // split when the split view would open, else all of them.
    int scrolled_back_line_count() const;
    static const int separator_rows = 2;

    static std::function<int(wxWindow *)> focus_hook;
    static std::function<void(vesk_ansi_display *)> lock_state_hook;
    // Hands the focus on through focus_hook; 0 when there is none or it declined.
    static int pass_focus(wxWindow *window);

protected:
    void write_direct(const char *text) override;
    void clear_direct() override;
    int visible_lines() override;

private:
    void mouseWheelEvent(wxMouseEvent &event);
    void handle_scroll_event(wxScrollEvent &event);
    void focus_handler(wxFocusEvent &event);
    void lock_state_changed();
    void draw_frame(vesk_bitmap &bitmap, int w, int h, const vesk_color &inner, const vesk_color &outer);
    void draw_separator(vesk_bitmap &bitmap, int w, int top, const vesk_color &color);

    // Where the text goes in the display (inside the frame, left of the
    // scrollbar) and how a split would divide it.
    struct text_area {
        int x = 0, y = 0, width = 1, height = 1;
        bool room = false;         // high enough to split
        int upper = 0;             // height of the store's pane while split
        int tail_top = 0, tail_height = 0;
    };
    text_area area_now() const;
    bool split_wanted() const;
    void place_text_panes();

    vesk_text_tail *tail = nullptr; // made when the split first opens
    bool split_open = false;

    vesk_textctrl *textctrl;
    vesk_ansi_scrollbar *scrollbar;
    bool scrollbar_enabled = true;
    bool auto_scroll = true;
    int position = 0;

    // What the back buffer shows, so a repaint redraws only the frame's
    // rings when only their colours changed, and nothing when nothing did.
    struct drawn_frame {
        bool valid = false;
        const vesk_bitmap *bitmap = nullptr;
        int width = 0, height = 0, scrollbar_width = 0;
        bool frame = false;
        vesk_color inner, outer;
        int separator = -1; // first row, -1 for none
    };
    drawn_frame shown;
};

#endif
