#ifndef VESK_TEXT_TAIL_H
#define VESK_TEXT_TAIL_H

#include "vesk_embedded_window.h"

class vesk_textctrl;

// The lower part of a split display: the newest lines of a store, drawn
// newest at the bottom, while the store's own pane above shows the place the
// player scrolled back to. It holds no text of its own; the store draws into
// it (vesk_textctrl::repaint_tail) with the same incremental drawing as its
// own pane, and takes its mouse events for the shared selection.
class vesk_text_tail : public vesk_embedded_window {
public:
    vesk_text_tail(wxWindow *parent, vesk_textctrl *store);
    ~vesk_text_tail() override;

    void resize(int changed) override;
    void repaint_dc(vesk_bitmap &bitmap) override;

    // The store reports what it drew into the back buffer.
    void note_changed(const wxRect &rect) { mark_changed(rect); }
    void note_all_changed() { mark_all_changed(); }

private:
    void mouse_event_handler(wxMouseEvent &event);
    void mouse_capture_lost_handler(wxMouseCaptureLostEvent &event);
    void focus_handler(wxFocusEvent &event);

    vesk_textctrl *store;
};

#endif
