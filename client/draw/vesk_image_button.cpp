/*
 * Draws a button from a set of images and turns pointer events into click events. Pointer and
 * keyboard presses change the state and hover fields, a repaint picks the image from those two,
 * and the click itself is queued as a wxEVT_BUTTON, so its handler runs only after the current
 * event is done. Disabling is just another state, which the standard pointer handler and press()
 * check before doing anything. The static helpers at the end shade button faces and measure how
 * much text fits a line.
 */
#include "vesk_image_button.h"

#include <algorithm>

#include "borders.h"
#include "vesk_button_host.h"
#include "vesk_font.h"

vesk_button_host *vesk_button_host::current = nullptr;
// Empty until someone assigns it; post_click() tests it first because calling an empty
// std::function throws.
std::function<void()> vesk_button_click_sound;

vesk_image_button::vesk_image_button(wxWindow *parent, wxWindowID id, const wxString &name, int toggle_mode)
    : vesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE),
      toggle_mode(toggle_mode)
{
    SetCanFocus(false);
    // Double clicks are bound next to the plain presses because the toolkit sends one in place of
    // the second press. Of the releases only the left one is needed, since middle and right
    // presses merely flip toggle buttons.
    Bind(wxEVT_ENTER_WINDOW, &vesk_image_button::mouse_event_handler, this);
    Bind(wxEVT_LEAVE_WINDOW, &vesk_image_button::mouse_event_handler, this);
    Bind(wxEVT_LEFT_DOWN, &vesk_image_button::mouse_event_handler, this);
    Bind(wxEVT_LEFT_DCLICK, &vesk_image_button::mouse_event_handler, this);
    Bind(wxEVT_LEFT_UP, &vesk_image_button::mouse_event_handler, this);
    Bind(wxEVT_MIDDLE_DOWN, &vesk_image_button::mouse_event_handler, this);
    Bind(wxEVT_MIDDLE_DCLICK, &vesk_image_button::mouse_event_handler, this);
    Bind(wxEVT_RIGHT_DOWN, &vesk_image_button::mouse_event_handler, this);
    Bind(wxEVT_RIGHT_DCLICK, &vesk_image_button::mouse_event_handler, this);
}

// Several images are usually set together; one repaint after the event
// shows them all.
void vesk_image_button::set_image_default(const vesk_bitmap &image)
{
    image_default = image;
    request_repaint();
}

void vesk_image_button::set_image_default_hover(const vesk_bitmap &image)
{
    image_default_hover = image;
    // From here on the hover image replaces the default one under the pointer; without this flag
    // an image never given would be drawn.
    has_default_hover = 1;
    request_repaint();
}

void vesk_image_button::set_image_clicked(const vesk_bitmap &image)
{
    image_clicked = image;
    request_repaint();
}

void vesk_image_button::set_image_clicked_hover(const vesk_bitmap &image)
{
    image_clicked_hover = image;
    has_clicked_hover = 1;
    request_repaint();
}

void vesk_image_button::set_image_disabled(const vesk_bitmap &image)
{
    image_disabled = image;
    request_repaint();
}

void vesk_image_button::set_button_state(int state)
{
    button_state = state;
    repaint();
}

void vesk_image_button::set_enabled(int enabled)
{
    // Hover is dropped both ways, so a button enabled under a resting pointer shows its plain
    // image until the pointer enters again. Enabling ends in state 0, so a toggle button that was
    // on comes back off.
    hover = 0;
    set_button_state(enabled ? 0 : 2);
}

bool vesk_image_button::Show(bool show)
{
    // A button hidden under the pointer may get no leave event, and would otherwise come back
    // looking hovered.
    hover = 0;
    return vesk_embedded_window::Show(show);
}

// Nothing to do here; a button whose look depends on its size overrides this, as vesk_fkey_button
// does.
void vesk_image_button::resize(int changed) {}

void vesk_image_button::repaint_dc(vesk_bitmap &bitmap)
{
    const vesk_bitmap *image;
    switch (button_state) {
    case 0:
        image = (hover && has_default_hover) ? &image_default_hover : &image_default;
        break;
    case 1:
        image = (hover && has_clicked_hover) ? &image_clicked_hover : &image_clicked;
        break;
    default:
        image = &image_disabled;
        break;
    }
    bitmap.DrawBitmap(*image, 0, 0);
    // Drawn last so that the border lies over the image. It alternates as the count changes: white
    // for odd counts, black for even ones, none at 0.
    if (flash_count > 0)
        draw_thin_border(bitmap, (flash_count & 1) ? vesk_WHITE : vesk_BLACK, bitmap.GetWidth(),
                         bitmap.GetHeight());
}

int vesk_image_button::animation_callback(int ms)
{
    return flash_animation_step(ms);
}

void vesk_image_button::post_click_event()
{
    // The event object lets a shared handler in the parent tell which button was clicked.
    // wxPostEvent queues a copy, so the local event may go out of scope.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    wxPostEvent(GetEventHandler(), click);
}

void vesk_image_button::post_click()
{
    post_click_event();
    if (vesk_button_click_sound)
        vesk_button_click_sound();
}

// A push button goes down and up again at once: its look ends as it was.
void vesk_image_button::press()
{
    if (button_state == 2)
        return;
    if (toggle_mode) {
        button_state = button_state ? 0 : 1;
        repaint();
    }
    post_click();
}

// A disabled button ignores the pointer altogether. Push buttons go down on a
// left press (which clicks) and up on the release or when the pointer
// leaves; toggle buttons flip on any press. A second press in quick
// succession arrives as a double click and counts as a press.
void vesk_image_button::mouse_event_handler(wxMouseEvent &event)
{
    // Comes before the disabled check, so the toolkit's own handling still sees events that the
    // button itself ignores.
    event.Skip();
    if (button_state == 2)
        return;
    // Kept so that the end of the handler repaints only on a visible change; a left release on a
    // toggle button, for one, changes nothing.
    const int old_state = button_state, old_hover = hover;
    const wxEventType type = event.GetEventType();
    const bool left_press = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
    const bool any_press = left_press || type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK ||
                           type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK;
    if (type == wxEVT_ENTER_WINDOW)
        hover = 1;
    else if (type == wxEVT_LEAVE_WINDOW)
        hover = 0;

    if (toggle_mode) {
        if (any_press) {
            button_state = button_state ? 0 : 1;
            post_click();
        }
    } else {
        // The click was already posted on the press, so leaving with the button held down only
        // restores the look and does not cancel it.
        if (type == wxEVT_LEAVE_WINDOW) {
            button_state = 0;
        } else if (left_press) {
            button_state = 1;
            post_click();
        } else if (type == wxEVT_LEFT_UP) {
            button_state = 0;
        }
    }
    if (button_state != old_state || hover != old_hover)
        repaint();
}

void vesk_image_button::draw_button_background(vesk_bitmap &bitmap, const vesk_color &color,
                                               const vesk_color &second, int style)
{
    bitmap.Clear(color);
    draw_shading(bitmap, bitmap.GetWidth(), bitmap.GetHeight(), color, style);
}

void vesk_image_button::draw_shading(vesk_bitmap &bitmap, int w, int h, const vesk_color &color, int style)
{
    if (style == 0)
        return;
    // For a channel of 100 the dark edge is 50 and the light one (300 + 96) / 2 = 198; 200 would
    // give 348 and is capped at 255. The added 96 keeps the light edge visible on black, where it
    // becomes 48.
    const vesk_color dark(color.red / 2, color.green / 2, color.blue / 2);
    const vesk_color light(std::min((3 * color.red + 96) / 2, 255), std::min((3 * color.green + 96) / 2, 255),
                           std::min((3 * color.blue + 96) / 2, 255));
    const vesk_color &top_left = style == 1 ? light : dark;
    const vesk_color &bottom_right = style == 1 ? dark : light;
    bitmap.DrawLine(0, 1, 0, h - 1, top_left);
    bitmap.DrawLine(1, 1, 1, h - 2, top_left);
    bitmap.DrawLine(1, 0, w - 1, 0, top_left);
    bitmap.DrawLine(1, 1, w - 2, 1, top_left);
    bitmap.DrawLine(w - 1, 1, w - 1, h - 1, bottom_right);
    bitmap.DrawLine(w - 2, 2, w - 2, h - 2, bottom_right);
    bitmap.DrawLine(1, h - 1, w - 1, h - 1, bottom_right);
    bitmap.DrawLine(2, h - 2, w - 2, h - 2, bottom_right);
}

int vesk_image_button::get_max_char_count(const vesk_font &font, const char *text, int w, int h)
{
    if (!text || !*text)
        return 0;
    long long width = 0;
    // With glyphs 7 wide and w = 50 the limit is 48: six characters take 42, the seventh makes 49,
    // so the result is 6. An empty glyph slot adds no width but still counts as a character.
    for (int n = 1; n <= 254; n++) {
        const vesk_bitmap *g = font.glyph(static_cast<unsigned char>(text[n - 1]) & 127);
        if (g)
            width += g->GetWidth();
        // At least 1 even when the first glyph is too wide, so a caller that cuts text piece by
        // piece always moves on.
        if (width > w - 2)
            return std::max(n - 1, 1);
        if (!text[n])
            return n;
    }
    return 254;
}

// Leaves button_state alone, plays no sound and does not repaint on a hover change; an owner using
// this has to refresh the look itself.
void vesk_image_button::left_press_clicks(wxMouseEvent &event)
{
    event.Skip();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_ENTER_WINDOW)
        hover = 1;
    else if (type == wxEVT_LEAVE_WINDOW)
        hover = 0;
    else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
        post_click_event();
}
