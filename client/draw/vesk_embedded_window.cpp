#include "vesk_embedded_window.h"

#include <wx/dcclient.h>
#include <wx/region.h>

#include <algorithm>
#include <cstdint>

#include "vesk_screen.h"

namespace {

// More separate changed areas than this go to the screen as one box.
const size_t max_dirty = 8;

} // namespace

vesk_embedded_window *vesk_embedded_window::animation_head = nullptr;
vesk_embedded_window *vesk_embedded_window::update_current = nullptr;
vesk_embedded_window *vesk_embedded_window::update_next = nullptr;

vesk_embedded_window::vesk_embedded_window(wxWindow *parent, wxWindowID id, const wxString &name, const wxPoint &pos,
                                           const wxSize &size, long style)
    : wxWindow(parent, id, pos, size, style, name),
      buffer(new vesk_bitmap(std::max(size.x, 1), std::max(size.y, 1)))
{
    // The whole pane is painted from the back buffer: nothing is ever erased.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &vesk_embedded_window::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &vesk_embedded_window::OnEraseBackground, this);
    Bind(wxEVT_SIZE, &vesk_embedded_window::OnSizeEvent, this);
}

vesk_embedded_window::~vesk_embedded_window()
{
    stop_animation();
    if (update_current == this)
        update_current = nullptr;
    delete buffer;
}

int vesk_embedded_window::animation_callback(int ms)
{
    return 0;
}

// Clamps the size to at least 1 x 1 and replaces the back buffer when the
// size really changes; returns whether it did.
int vesk_embedded_window::resize_back_buffer(int &w, int &h)
{
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == buffer->GetWidth() && h == buffer->GetHeight())
        return 0;
    delete buffer;
    buffer = new vesk_bitmap(w, h);
    return 1;
}

void vesk_embedded_window::SetSize(int x, int y, int w, int h)
{
    int changed = resize_back_buffer(w, h);
    setting_size = true;
    wxWindow::SetSize(x, y, w, h, wxSIZE_ALLOW_MINUS_ONE);
    setting_size = false;
    resize(changed);
}

void vesk_embedded_window::SetSize(int w, int h)
{
    int changed = resize_back_buffer(w, h);
    setting_size = true;
    wxWindow::SetSize(w, h);
    setting_size = false;
    resize(changed);
}

// Sizes the toolkit sets on its own (sizers, a frame fitting its only child)
// take the same road as SetSize once the toolkit has resolved its defaults.
void vesk_embedded_window::DoSetSize(int x, int y, int width, int height, int size_flags)
{
    wxWindow::DoSetSize(x, y, width, height, size_flags);
    if (setting_size || !buffer)
        return;
    wxRect r = GetRect();
    SetSize(r.x, r.y, r.width, r.height);
}

void vesk_embedded_window::ResetSize()
{
    resize(1);
}

void vesk_embedded_window::mark_changed(const wxRect &rect)
{
    wxRect r = rect.Intersect(wxRect(0, 0, buffer->GetWidth(), buffer->GetHeight()));
    if (r.IsEmpty())
        return;
    // An area is taken into the new one when their bounding box covers no
    // more than the two do (the frame of a pane stays four strips, the text
    // lines of one repaint become one band).
    auto area = [](const wxRect &a) { return static_cast<int64_t>(a.width) * a.height; };
    for (size_t i = 0; i < dirty.size();) {
        if (dirty[i].Contains(r))
            return;
        if (area(wxRect(dirty[i]).Union(r)) <= area(dirty[i]) + area(r)) {
            r.Union(dirty[i]);
            dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
            continue;
        }
        ++i;
    }
    dirty.push_back(r);
    if (dirty.size() > max_dirty) {
        wxRect box = dirty[0];
        for (const wxRect &d : dirty)
            box.Union(d);
        dirty.assign(1, box);
    }
}

void vesk_embedded_window::mark_all_changed()
{
    dirty.assign(1, wxRect(0, 0, buffer->GetWidth(), buffer->GetHeight()));
}

void vesk_embedded_window::render()
{
    if (!tracking_changes)
        mark_all_changed();
    repaint_dc(*buffer);
}

// The parts of the rectangles not under a child window: children (the text
// display's scrollbar and text pane) draw themselves, and a blit under them
// would show for a moment or be wasted.
std::vector<wxRect> vesk_embedded_window::uncovered(const std::vector<wxRect> &rects) const
{
    if (GetChildren().empty())
        return rects;
    wxRegion region;
    for (const wxRect &r : rects)
        region.Union(r);
    for (const wxWindow *child : GetChildren())
        if (child->IsShown() && !child->IsTopLevel())
            region.Subtract(child->GetRect());
    std::vector<wxRect> out;
    for (wxRegionIterator it(region); it; ++it)
        out.push_back(it.GetRect());
    return out;
}

// Puts the changed areas on the screen now. Without a direct road to the
// screen they are painted by a paint event, synchronous (Update) except when
// one is already running.
void vesk_embedded_window::flush_changes()
{
    if (dirty.empty())
        return;
    if (!IsShownOnScreen()) {
        // Nothing to draw on: showing the window paints all of it.
        dirty.clear();
        return;
    }
    std::vector<wxRect> parts = uncovered(dirty);
    if (!vesk_screen::blit(this, *buffer, parts)) {
        for (const wxRect &r : parts)
            RefreshRect(r, false);
        if (!in_paint) {
            painting_buffer_only = true;
            Update();
            painting_buffer_only = false;
        }
    }
    dirty.clear();
}

void vesk_embedded_window::repaint()
{
    if (!IsShown())
        return;
    render();
    flush_changes();
}

void vesk_embedded_window::request_repaint()
{
    if (repaint_requested)
        return;
    repaint_requested = true;
    CallAfter([this] {
        repaint_requested = false;
        repaint();
    });
}

// The toolkit asks for the area in the update region. The pane renders what
// changed first (a pane that does not track changes renders everything, as
// always); changes of a tracking pane outside that area go straight to the
// screen.
void vesk_embedded_window::OnPaint(wxPaintEvent &event)
{
    wxPaintDC dc(this);
    if (!IsShown())
        return;
    if (!painting_buffer_only)
        render();
    wxRegion update = GetUpdateRegion();
    std::vector<wxRect> area;
    for (wxRegionIterator it(update); it; ++it)
        area.push_back(it.GetRect());
    area = uncovered(area);
    // What is drawn through the paint DC does not reach a pane that has an X
    // window of its own (measured: the pane stays black), so the paint takes
    // the direct road too.
    if (!vesk_screen::blit(this, *buffer, area))
        for (const wxRect &r : area)
            vesk_screen::paint(dc, *buffer, r);
    if (painting_buffer_only)
        return;
    if (!tracking_changes) {
        dirty.clear();
        return;
    }
    dirty.erase(std::remove_if(dirty.begin(), dirty.end(),
                               [&](const wxRect &r) { return update.Contains(r) == wxInRegion; }),
                dirty.end());
    in_paint = true;
    flush_changes();
    in_paint = false;
}

void vesk_embedded_window::GTKHandleRealized()
{
    wxWindow::GTKHandleRealized();
    vesk_screen::window_realized(this);
}

void vesk_embedded_window::OnEraseBackground(wxEraseEvent &event) {}

void vesk_embedded_window::OnSizeEvent(wxSizeEvent &event) {}

void vesk_embedded_window::start_animation()
{
    if (animating)
        return;
    next_animated = animation_head;
    animation_head = this;
    animating = true;
}

void vesk_embedded_window::stop_animation()
{
    if (!animating)
        return;
    if (update_next == this)
        update_next = next_animated;
    for (vesk_embedded_window **link = &animation_head; *link; link = &(*link)->next_animated) {
        if (*link == this) {
            *link = next_animated;
            break;
        }
    }
    next_animated = nullptr;
    animating = false;
}

bool vesk_embedded_window::in_animation_list() const
{
    return animating;
}

// Walks the list newest first. The pane after the current one is remembered
// before its callback runs, so the current pane may leave the list (or be
// destroyed) during its own call; a pane that leaves while it is the one to
// visit next is skipped.
void vesk_embedded_window::animation_update(int ms)
{
    vesk_embedded_window *saved_current = update_current, *saved_next = update_next;
    for (vesk_embedded_window *p = animation_head; p; p = update_next) {
        update_current = p;
        update_next = p->next_animated;
        int keep = p->animation_callback(ms);
        if (update_current && !keep)
            update_current->stop_animation();
    }
    update_current = saved_current;
    update_next = saved_next;
}

void vesk_embedded_window::start_newbie_demo_mode_flashing()
{
    flash_shown = 0;
    flash_count = 16;
    flash_elapsed = 0;
    flash_period = 200;
    start_animation();
    flash_shown = flash_count;
    repaint();
}

// One step every flash_period ms; a repaint only when the count changed. The
// count never goes below 0, so a pane that stays in the list for other
// reasons stops flashing cleanly. Returns whether flashing goes on.
int vesk_embedded_window::flash_animation_step(int ms)
{
    flash_elapsed += ms;
    if (flash_elapsed >= flash_period) {
        if (ms >= flash_period)
            flash_elapsed = 0;
        else
            flash_elapsed -= flash_period;
        if (flash_count > 0)
            --flash_count;
    }
    if (flash_count == flash_shown)
        return flash_count > 0;
    flash_shown = flash_count;
    repaint();
    return flash_count > 0;
}
