/*
 * Forwards painting, mouse and focus events of the tail pane to the store, which keeps the
 * selection and the record of what was last drawn here.
 */
#include "vesk_text_tail.h"

#include "vesk_ansi_display.h"
#include "vesk_textctrl.h"

vesk_text_tail::vesk_text_tail(wxWindow *parent, vesk_textctrl *store)
    : vesk_embedded_window(parent, wxID_ANY, "text tail", wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      store(store)
{
    Bind(wxEVT_LEFT_DOWN, &vesk_text_tail::mouse_event_handler, this);
    Bind(wxEVT_LEFT_UP, &vesk_text_tail::mouse_event_handler, this);
    Bind(wxEVT_MIDDLE_DOWN, &vesk_text_tail::mouse_event_handler, this);
    Bind(wxEVT_RIGHT_DOWN, &vesk_text_tail::mouse_event_handler, this);
    Bind(wxEVT_MOTION, &vesk_text_tail::mouse_event_handler, this);
    Bind(wxEVT_MOUSEWHEEL, &vesk_text_tail::mouse_event_handler, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &vesk_text_tail::mouse_capture_lost_handler, this);
    Bind(wxEVT_SET_FOCUS, &vesk_text_tail::focus_handler, this);
    track_changes();
}

vesk_text_tail::~vesk_text_tail()
{
    // The store captures the mouse on this window during a drag, and wxWidgets requires a window
    // to give up capture before it is destroyed.
    if (HasCapture())
        ReleaseMouse();
}

void vesk_text_tail::resize(int changed)
{
    // Must precede the repaint, so that the store does not reuse rows from the earlier drawing.
    if (changed)
        store->invalidate_tail();
    repaint();
}

void vesk_text_tail::repaint_dc(vesk_bitmap &bitmap)
{
    store->repaint_tail(bitmap, *this);
}

void vesk_text_tail::mouse_event_handler(wxMouseEvent &event)
{
    store->tail_mouse_event(event, this);
}

void vesk_text_tail::mouse_capture_lost_handler(wxMouseCaptureLostEvent &)
{
    store->tail_capture_lost();
}

void vesk_text_tail::focus_handler(wxFocusEvent &event)
{
    // Skipping lets wxWidgets do its default focus handling when the focus was not passed on.
    if (!vesk_ansi_display::pass_focus(this))
        event.Skip();
}
