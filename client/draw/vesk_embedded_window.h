#ifndef VESK_EMBEDDED_WINDOW_H
#define VESK_EMBEDDED_WINDOW_H

#include <wx/window.h>

#include <vector>

#include "vesk_bitmap.h"

// Base of every client-drawn pane: a borderless child window that paints its
// content into an owned back buffer (the window's size, at least 1 x 1) and
// blits it. Panes that want periodic 20 ms calls join the global animation
// list (newest first); a pane whose animation_callback returns 0 leaves it.
// A pane is in the list only while it has something to animate, so an idle
// tick calls no pane; whatever starts an animation joins it again.
// The flash fields drive the border flashing the server can start.
//
// Drawing: repaint() has the pane render into the back buffer (repaint_dc)
// and puts what changed on the screen before it returns (vesk_screen's direct
// road: the pane has an X window of its own). A paint event (the window was
// uncovered, or Refresh) renders the same way and paints the area the toolkit
// asks for. request_repaint() asks for one repaint() once the current event
// is handled; any number of requests before it makes one.
//
// Changes: by default a pane redraws everything in repaint_dc and the whole
// pane is blitted. A pane that calls track_changes() draws only what changed
// and reports each area through mark_changed (or mark_all_changed); the blit
// then covers only those areas, and a repaint after which nothing was
// reported puts nothing on the screen. Such a pane must keep its back buffer
// equal, pixel for pixel, to what drawing everything would give.
//
// Size protocol: SetSize clamps to at least 1 x 1, replaces the back buffer
// when the size differs from it, sets the window geometry and then calls
// resize(changed). Every other way the toolkit resizes the window (sizers, a
// frame fitting its only child) is routed through the virtual SetSize too, so
// the back buffer always matches the window.
class vesk_embedded_window : public wxWindow {
public:
    vesk_embedded_window(wxWindow *parent, wxWindowID id, const wxString &name,
                         const wxPoint &pos = wxDefaultPosition, const wxSize &size = wxSize(20, 20),
                         long style = wxBORDER_NONE);
    ~vesk_embedded_window() override;

    virtual void resize(int changed) = 0;
    virtual int animation_callback(int ms);
    virtual void SetSize(int x, int y, int w, int h);
    virtual void SetSize(int w, int h);
    virtual void ResetSize();
    virtual void repaint_dc(vesk_bitmap &bitmap) = 0;

    // The toolkit's other forms, kept reachable; all end in the protocol above.
    void SetSize(const wxSize &size) { SetSize(size.x, size.y); }
    void SetSize(const wxRect &rect) { SetSize(rect.x, rect.y, rect.width, rect.height); }
    void SetSize(int x, int y, int w, int h, int size_flags) { wxWindow::SetSize(x, y, w, h, size_flags); }

    void repaint();
    void request_repaint();
    void start_animation();
    void stop_animation();
    bool in_animation_list() const;
    // No pane animates: a tick of the main loop calls no pane.
    static bool animation_list_empty() { return animation_head == nullptr; }
    static void animation_update(int ms);

    void start_newbie_demo_mode_flashing();
    // The usual flashing step; panes that flash call it from animation_callback.
    int flash_animation_step(int ms);

    vesk_bitmap &back_buffer() { return *buffer; }

    // The areas reported changed since the last time they were put on the
    // screen (pane coordinates; all of the pane for a pane that does not
    // track its changes, after it rendered).
    const std::vector<wxRect> &pending_changes() const { return dirty; }

    void GTKHandleRealized() override;

    int flash_shown = 0;
    int flash_count = 0;
    int flash_elapsed = 0;
    int flash_period = 200;

protected:
    void track_changes() { tracking_changes = true; }
    void mark_changed(const wxRect &rect);
    void mark_all_changed();

    void OnPaint(wxPaintEvent &event);
    void OnEraseBackground(wxEraseEvent &event);
    void OnSizeEvent(wxSizeEvent &event);
    void DoSetSize(int x, int y, int width, int height, int size_flags) override;

private:
    vesk_bitmap *buffer;
    vesk_embedded_window *next_animated = nullptr;
    bool animating = false;
    bool setting_size = false;
    bool tracking_changes = false;
    bool repaint_requested = false;
    bool painting_buffer_only = false; // a paint event that only puts the buffer on screen
    bool in_paint = false;
    std::vector<wxRect> dirty; // disjoint or overlapping, at most max_dirty
    int resize_back_buffer(int &w, int &h);
    void render();
    void flush_changes();
    std::vector<wxRect> uncovered(const std::vector<wxRect> &rects) const;

    static vesk_embedded_window *animation_head;
    // The pane whose callback runs and the one to visit after it, so panes
    // may leave (or be destroyed) while the list is being walked.
    static vesk_embedded_window *update_current;
    static vesk_embedded_window *update_next;
};

#endif
