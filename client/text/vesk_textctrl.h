#ifndef VESK_TEXTCTRL_H
#define VESK_TEXTCTRL_H

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "vesk_color.h"
#include "vesk_embedded_window.h"
#include "vesk_text_layout.h"
#include "vesk_text_selection.h"

class vesk_font;
class vesk_ansi_display;
class vesk_text_tail;

// The background of selected characters (64, 64, 64).
extern vesk_color selected_background_color;
// The match of a find in the scrollback: black characters on amber.
extern vesk_color find_highlight_background;
extern vesk_color find_highlight_text;

// The scrollback pane: the store (vesk_text_layout) drawn into the pane's
// bitmap, newest line at the bottom (or from the top with top anchoring). It fills the
// interior of the vesk_ansi_display that owns it; mouse wheel and the right
// and middle buttons steer the owner's scrolling. Chunks' colours are resolved
// RGB values; the whole view shares one background colour.
//
// Drawing: the pane remembers what its back buffer shows (view, last line,
// size, font, background) and repaint_dc draws only what differs: when the
// view moved by fewer lines than the pane holds, the buffer's rows move by as
// many line heights and only the lines that came into view, the lines that
// changed and the rows their glyphs reach are drawn again. Lines before the
// store's last one never change except through Clear or a re-layout, both of
// which announce themselves through selection_reset; anything else (another
// size, font, background or anchoring) draws everything. The result is the
// same, pixel for pixel, as drawing everything, which is what repaint_dc does
// for any bitmap other than the back buffer.
//
// Selection: dragging with the left button selects text and copies it to the
// clipboard at once, while it is being made; selected characters are drawn on
// selected_background_color. Dragging above or below the pane scrolls the
// owner every fourth tick (80 ms), more lines the farther the pointer is. A
// click on a web address (when the setting url_hotlinking is on) hands it to
// open_url_hook and selects it. Only the lines whose selected part changed
// are drawn again.
//
// Split view: while its owner is scrolled back, a vesk_text_tail below this
// pane may show the newest lines. The store draws into it too (repaint_tail),
// the same way and with the same selection and find match, as if it were a
// pane of that height whose view is always the last line.
class vesk_textctrl : public vesk_embedded_window, public vesk_text_layout {
public:
    vesk_textctrl(wxWindow *parent, wxWindowID id, const wxString &name);
    ~vesk_textctrl() override;

    void set_display_font(vesk_font *font);
    void recalc_font_sizes();
    vesk_font *get_display_font() const { return font; }

    void resize(int changed) override;
    int animation_callback(int ms) override;
    void repaint_dc(vesk_bitmap &bitmap) override;

    // "colorflash" event payload: starts a flash of the background.
    void parse_colorflash(const char *payload);

    void clear_mouse_selection();
    bool has_mouse_selection() const { return selection.active; }
    const vesk_text_selection &get_selection() const { return selection; }
    // Normalises the selection, copies it to the clipboard and redraws.
    void mouse_sync_and_copy_selection();
    // Opens and selects the address at a text position; false when there is none.
    bool url_clicked_on(const vesk_text_position &at);

    // The match the find bar shows: `length` bytes of the raw text from
    // `place` (vesk_text_layout::raw_place), drawn over the text in the
    // highlight colours. It follows re-layouts and disappears with Clear.
    void set_find_highlight(uint64_t place, size_t length);
    void clear_find_highlight();
    bool has_find_highlight() const { return find.active; }
    // The highlight in screen positions now (inactive when there is none).
    vesk_text_selection find_highlight_range() const;

    // The lower part of a split display, or null; set by the owner, which
    // shows and hides it. Every change of the text, the selection or the
    // match is asked of it too while it is shown.
    void set_tail(vesk_text_tail *pane) { tail = pane; }
    vesk_text_tail *get_tail() const { return tail; }
    void repaint_tail(vesk_bitmap &bitmap, vesk_text_tail &pane);
    void invalidate_tail() { tail_shown.valid = false; }
    void tail_mouse_event(wxMouseEvent &event, vesk_text_tail *pane);
    void tail_capture_lost();

    vesk_ansi_display *owner = nullptr;

    // Opens an address in the browser (the main window's open_url, which
    // does it at its next tick). Set once by the main window.
    static std::function<void(const char *)> open_url_hook;

protected:
    void layout_changed() override;
    void selection_reset() override
    {
        clear_mouse_selection();
        shown.valid = false;
        tail_shown.valid = false;
    }

private:
    // Where the full render puts the lines (see the .cpp file).
    struct line_placement {
        bool top_anchored;
        int view, last_line, height, line_height;
        long long y(int index) const;
        bool drawn(int index) const;
        int first_candidate() const;
        int last_candidate() const;
    };
    // What the back buffer shows; valid false when it must be drawn anew.
    struct drawn_view {
        bool valid = false;
        const vesk_bitmap *bitmap = nullptr;
        vesk_text_selection selection; // as drawn (active, start, end)
        vesk_text_selection highlight; // the find match as drawn
        int width = 0, height = 0, line_height = 0, glyph_height = 0;
        const vesk_font *font = nullptr;
        int font_build = 0;
        vesk_color background;
        line_placement place{};
        bool same_look(const drawn_view &o) const;
    };

    // newest: the placement of the tail (bottom anchored, view = last line).
    drawn_view view_now(const vesk_bitmap &bitmap, bool newest) const;
    void paint_changes(vesk_bitmap &bitmap, const drawn_view &now, drawn_view &was_shown, bool &changed_since,
                       vesk_text_tail *pane);
    void repaint_views();
    void handle_mouse(wxMouseEvent &event, vesk_text_tail *pane);
    void render_all(vesk_bitmap &bitmap, const drawn_view &now);
    void render_rows(vesk_bitmap &bitmap, const drawn_view &now, int top, int bottom);
    void draw_lines(vesk_bitmap &target, const drawn_view &now, int top, int bottom, int offset);
    void render_line(vesk_bitmap &bitmap, int index, const vesk_textctrl_line *line, int y,
                     const vesk_text_selection &selected, const vesk_text_selection &highlight);
    void mouse_event_handler(wxMouseEvent &event);
    void mouse_capture_lost_handler(wxMouseCaptureLostEvent &event);
    void focus_handler(wxFocusEvent &event);
    void auto_scroll_step();
    void keep_auto_scroll_running();
    vesk_text_position bottom_edge_position() const;

    vesk_font *font = nullptr;
    vesk_text_selection selection;
    drawn_view shown;
    bool text_changed = false;             // the store reported a change since the last render
    std::unique_ptr<vesk_bitmap> scratch;  // rows drawn apart when glyphs reach past them
    vesk_text_tail *tail = nullptr;
    drawn_view tail_shown;                 // what the tail's back buffer shows
    bool tail_text_changed = false;
    struct {
        bool active = false;
        uint64_t place = 0;
        size_t length = 0;
        unsigned clears = 0; // the store's clear count when it was set
    } find;
};

#endif
