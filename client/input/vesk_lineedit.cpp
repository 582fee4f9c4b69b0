#include "vesk_lineedit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "borders.h"
#include "util.h"
#include "vesk_color.h"

// Key events arrive in two rounds: key-down (keyDownEvent) with the key's code,
// then, only for keys it does not consume, a character event (keyPressEvent)
// whose code is the typed character: Control with a letter gives 1..26 there,
// but Control with a digit or punctuation gives the plain character with the
// Control flag set (so Control-1 is '1', Control-Shift-1 is '!', Control-\ is
// '\'). The keypad reports WXK_NUMPAD0..9 with NumLock on and WXK_NUMPAD_HOME,
// _UP, ... with NumLock off; both families walk.

wxBEGIN_EVENT_TABLE(vesk_line_edit, wxTextCtrl)
    EVT_KEY_DOWN(vesk_line_edit::keyDownEvent)
    EVT_CHAR(vesk_line_edit::keyPressEvent)
    EVT_KEY_UP(vesk_line_edit::keyUpEvent)
    EVT_MOUSEWHEEL(vesk_line_edit::mouseWheelEvent)
    EVT_TEXT_PASTE(wxID_ANY, vesk_line_edit::pasteEvent)
    EVT_KILL_FOCUS(vesk_line_edit::focusLostEvent)
wxEND_EVENT_TABLE()

vesk_line_edit::vesk_line_edit(wxWindow *parent, wxWindowID id, const wxString &name)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxBORDER_NONE | wxTE_MULTILINE | wxTE_RICH | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL,
                 wxDefaultValidator, name)
{
    force_set_color();
}

std::string vesk_line_edit::to_client_text(const wxString &text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        wxUniChar c = *it;
        out += c.GetValue() < 256 ? static_cast<char>(c.GetValue()) : '?';
    }
    return out;
}

wxString vesk_line_edit::from_client_text(const std::string &text)
{
    return wxString::From8BitData(text.data(), text.size());
}

// ---------------------------------------------------------------------------
// Colours and fonts

void vesk_line_edit::force_set_color()
{
    // While echo is off everything stays black on black, whatever the editor
    // does to the text, so a password being typed never shows.
    wxColour background = history.echo_off() ? *wxBLACK : wxColour(64, 64, 64);
    wxColour foreground = history.echo_off() ? *wxBLACK : wxColour(255, 255, 255);
    SetBackgroundColour(background);
    SetForegroundColour(foreground);
    wxTextAttr style(foreground, background);
    // The control's own font, whoever set it last (change_font or a plain
    // SetFont from the font resync): a copy kept here would bring an old size
    // back into every restyled line after a zoom.
    wxFont font = GetFont();
    if (font.IsOk())
        style.SetFont(font);
    // Pasted or replaced text may carry a style of its own; restyle it all.
    long last = GetLastPosition();
    if (last > 0)
        SetStyle(0, last, style);
    SetDefaultStyle(style);
}

void vesk_line_edit::set_initial_font(const wxFont &font)
{
    change_font(font);
}

void vesk_line_edit::change_font(const wxFont &font)
{
    force_set_color();
    SetFont(font);
    force_set_color();
}

void vesk_line_edit::disable_echo()
{
    history.set_echo_off(true);
    force_set_color();
}

void vesk_line_edit::enable_echo()
{
    history.set_echo_off(false);
    force_set_color();
}

bool vesk_line_edit::is_selection_empty() const
{
    long from = 0, to = 0;
    GetSelection(&from, &to);
    return from == to;
}

// ---------------------------------------------------------------------------
// Lines and history

void vesk_line_edit::empty_line()
{
    Clear();
    force_set_color();
}

void vesk_line_edit::show_text(const std::string &text)
{
    Clear();
    force_set_color();
    AppendText(from_client_text(text));
    SetInsertionPointEnd();
    force_set_color();
}

void vesk_line_edit::handle_line_input()
{
    std::string text = to_client_text(GetValue());
    std::string line = text.substr(0, max_line_length);
    if (host && host->is_logged_in() && host->GetCommandPushthrough())
        SelectAll(); // Return sends it again; typing replaces it
    else
        Clear();
    if (!text.empty())
        history_store(text);
    if (host)
        host->handle_async_control_command(line.c_str(), 1);
    force_set_color();
}

void vesk_line_edit::history_store(const std::string &line)
{
    history.store(line);
}

void vesk_line_edit::history_up()
{
    // In a text of several lines the arrow first walks the insertion point to
    // the line feeds before it; only at the very end does it browse.
    long point = GetInsertionPoint();
    if (point < GetLastPosition()) {
        wxString value = GetValue();
        size_t feed = point > 0 ? value.rfind('\n', static_cast<size_t>(point - 1)) : wxString::npos;
        SetInsertionPoint(feed == wxString::npos ? 0 : static_cast<long>(feed));
        return;
    }
    std::string show;
    if (history.up(to_client_text(GetValue()), show))
        show_text(show);
}

void vesk_line_edit::history_down()
{
    long point = GetInsertionPoint();
    long last = GetLastPosition();
    if (point < last) {
        // Searching from the character after the insertion point, so that a
        // point resting on a line feed moves on to the next one.
        wxString value = GetValue();
        size_t feed = value.find('\n', static_cast<size_t>(point + 1));
        SetInsertionPoint(feed == wxString::npos ? last : static_cast<long>(feed));
        return;
    }
    std::string show;
    if (history.down(to_client_text(GetValue()), show))
        show_text(show);
}

void vesk_line_edit::history_display()
{
    if (!host)
        return;
    host->display_set_default_colors();
    host->display_write("\nRecent Command History:");
    for (int n = 19; n >= 1; n--) {
        const std::string *line = history.line(n);
        if (!line)
            continue;
        char number[16];
        snprintf(number, sizeof number, "\n%2d - ", n);
        host->display_write(number);
        host->display_write(line->c_str());
    }
    host->display_write("\n");
}

void vesk_line_edit::swap_history(int set)
{
    history.swap(set);
}

// ---------------------------------------------------------------------------
// Keys

const char *vesk_line_edit::get_keypad_command_string(int key)
{
    switch (key) {
    case WXK_NUMPAD1: case WXK_NUMPAD_END:      return "southwest";
    case WXK_NUMPAD2: case WXK_NUMPAD_DOWN:     return "south";
    case WXK_NUMPAD3: case WXK_NUMPAD_PAGEDOWN: return "southeast";
    case WXK_NUMPAD4: case WXK_NUMPAD_LEFT:     return "west";
    case WXK_NUMPAD5: case WXK_NUMPAD_BEGIN:    return "scan -qorin";
    case WXK_NUMPAD6: case WXK_NUMPAD_RIGHT:    return "east";
    case WXK_NUMPAD7: case WXK_NUMPAD_HOME:     return "northwest";
    case WXK_NUMPAD8: case WXK_NUMPAD_UP:       return "north";
    case WXK_NUMPAD9: case WXK_NUMPAD_PAGEUP:   return "northeast";
    case WXK_NUMPAD_ADD:                        return "up";
    case WXK_NUMPAD_SUBTRACT:                   return "down";
    case WXK_NUMPAD_ENTER:                      return "down";
    default:                                    return nullptr;
    }
}

void vesk_line_edit::unlock_main_display()
{
    if (!host->scrolling_enabled())
        host->handle_async_tty_start();
}

void vesk_line_edit::process_keypad_key_press(const char *word)
{
    if (!host)
        return;
    unlock_main_display();
    host->handle_async_control_command(word, 1);
}

bool vesk_line_edit::process_function_key_press(const wxKeyEvent &event)
{
    int code = event.GetKeyCode();
    if (!host || code < WXK_F1 || code > WXK_F12)
        return false;
    const char *prefix = "";
    if (event.ControlDown() || event.CmdDown())
        prefix = "c";
    else if (event.AltDown())
        return false;
    else if (event.ShiftDown())
        prefix = "s";
    char line[16];
    snprintf(line, sizeof line, "%sf%02d", prefix, code - WXK_F1 + 1);
    host->handle_async_control_command(line, 0);
    host->enable_scrolling();
    return true;
}

void vesk_line_edit::keyDownEvent(wxKeyEvent &event)
{
    int code = event.GetKeyCode();
    // Auto-repeat arrives as more key-downs without key-ups. Counting a
    // key-down as a repeat only when it is the same key still held keeps a
    // keypad key pressed while another key is still down from being lost.
    bool repeat = key_down && code == last_key_code;
    key_down = true;
    last_key_control = event.ControlDown() ? 1 : 0;
    last_key_code = code;
    if (!host) {
        event.Skip();
        return;
    }
    bool control = event.ControlDown();
    bool shift = event.ShiftDown();

    // Tab (with or without Shift or Control) would hand the keyboard to the
    // next window of the toolkit's focus chain, a panel that drops what is
    // typed after it; keystrokes belong to the input line, so it stays here
    // and does nothing. (With the screen reader's review on, Tab was taken
    // before this.)
    if (code == WXK_TAB && !event.AltDown())
        return;

    if (host->GetKeypadWalking() && !control && !shift) {
        if (const char *word = get_keypad_command_string(code)) {
            if (!repeat)
                process_keypad_key_press(word);
            return;
        }
    }

    long from = 0, to = 0;
    GetSelection(&from, &to);
    if (from == 0 && to > 0 && to == GetLastPosition()) {
        if ((code == WXK_HOME || code == WXK_LEFT || code == WXK_NUMPAD_HOME) &&
            host->GetCommandPushthrough()) {
            SetInsertionPoint(0);
            return;
        }
        if ((code == WXK_UP || code == WXK_NUMPAD_UP) && !control && !shift) {
            // The text shown after a pushthrough send is the newest history
            // line; going up twice reaches the command before it.
            SetInsertionPointEnd();
            history_up();
            history_up();
            return;
        }
    }

    if (control && code == '-') {
        if (shift)
            host->decr_chan_window_size();
        else
            host->zoom_out();
        return;
    }
    if (control && code == 'M') {
        host->toggle_automap_display();
        return;
    }
    event.Skip();
}

void vesk_line_edit::keyUpEvent(wxKeyEvent &event)
{
    if (event.GetKeyCode() == last_key_code)
        key_down = false;
    event.Skip();
}

void vesk_line_edit::focusLostEvent(wxFocusEvent &event)
{
    // A key released while another window has the focus sends us no key-up.
    key_down = false;
    event.Skip();
}

void vesk_line_edit::default_handling(wxKeyEvent &event)
{
    if (!host->scrolling_enabled() && !host->GetLockingScrollback())
        host->handle_async_tty_start();
    event.Skip();
}

void vesk_line_edit::toggle_setting(int (vesk_line_edit_host::*get)(), void (vesk_line_edit_host::*set)(int))
{
    (host->*set)((host->*get)() ? 0 : 1);
}

// The Control shortcuts that arrive as plain characters with the Control flag.
bool vesk_line_edit::control_shortcut(int code, bool shift)
{
    // Digits and the characters Shift puts on them (US layout): 0 is popup 10.
    static const char shifted_digits[] = ")!@#$%^&*(";
    int digit = -1;
    if (code >= '0' && code <= '9')
        digit = code - '0';
    else if (code > 0 && code < 128 && std::strchr(shifted_digits, code))
        digit = static_cast<int>(std::strchr(shifted_digits, code) - shifted_digits);
    if (digit >= 0) {
        int n = digit == 0 ? 10 : digit;
        if (!shift) {
            host->toggle_popup_window(n);
            return true;
        }
        switch (n) {
        case 1: host->toggle_automap_display(); break;
        case 2: toggle_setting(&vesk_line_edit_host::GetGroupStatus, &vesk_line_edit_host::SetGroupStatus); break;
        case 3: toggle_setting(&vesk_line_edit_host::GetHpbarEnable, &vesk_line_edit_host::SetHpbarEnable); break;
        case 4: toggle_setting(&vesk_line_edit_host::GetEnemyHpbarEnable, &vesk_line_edit_host::SetEnemyHpbarEnable); break;
        case 5: toggle_setting(&vesk_line_edit_host::GetExpDisplay, &vesk_line_edit_host::SetExpDisplay); break;
        case 7: toggle_setting(&vesk_line_edit_host::GetFkeyButton, &vesk_line_edit_host::SetFkeyButton); break;
        case 8: toggle_setting(&vesk_line_edit_host::GetPopupDisplay, &vesk_line_edit_host::SetPopupDisplay); break;
        case 9: toggle_setting(&vesk_line_edit_host::GetMwScrollbar, &vesk_line_edit_host::SetMwScrollbar); break;
        default: break; // 6 and 0 have no Shift function
        }
        return true;
    }
    switch (code) {
    case '=': case '+': case WXK_ADD: case WXK_NUMPAD_ADD:
        if (shift)
            host->incr_chan_window_size();
        else
            host->zoom_in();
        return true;
    case '-': case '_': case WXK_SUBTRACT: case WXK_NUMPAD_SUBTRACT:
        if (shift)
            host->decr_chan_window_size();
        else
            host->zoom_out();
        return true;
    case '[':
    case ']':
        if (shift) { // the key that gives { and } with Shift
            if (code == '[')
                host->decr_input_window_size();
            else
                host->incr_input_window_size();
        } else if (code == '[') {
            host->decr_automap_size();
        } else {
            host->incr_automap_size();
        }
        return true;
    case '{': host->decr_input_window_size(); return true;
    case '}': host->incr_input_window_size(); return true;
    case 28:
    case '\\':
        empty_line();
        host->handle_async_control_abort();
        return true;
    default:
        return false;
    }
}

void vesk_line_edit::keyPressEvent(wxKeyEvent &event)
{
    if (!host) {
        event.Skip();
        return;
    }
    int code = event.GetKeyCode();
    bool control = event.ControlDown();
    bool shift = event.ShiftDown();
    // Control with a letter as its control code, however the platform spells it.
    if (control && code > 0 && code < 128 && std::isalpha(code))
        code = std::toupper(code) - 'A' + 1;

    switch (code) {
    case 3: // Control-C
        if (is_selection_empty()) {
            empty_line();
            if (host->has_mouse_selection())
                host->clear_mouse_selection();
            else
                host->handle_async_control_break();
        } else {
            long point = GetInsertionPoint();
            Copy();
            SetInsertionPoint(point);
        }
        return;
    case 4: // Control-D
        empty_line();
        host->handle_async_control_break();
        return;
    case 6: // Control-F
        host->open_find_bar();
        return;
    case 11: // Control-K
        empty_line();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        unlock_main_display();
        handle_line_input();
        return;
    case 16: // Control-P
        toggle_setting(&vesk_line_edit_host::GetHpbarEnable, &vesk_line_edit_host::SetHpbarEnable);
        return;
    case 17: // Control-Q
        if (!host->scrolling_enabled())
            host->handle_async_tty_start();
        else if (!host->channel_window_scrolling_enabled())
            host->set_channel_window_scrolling(1);
        return;
    case 19: // Control-S
    case 26: // Control-Z
        host->handle_async_tty_stop();
        return;
    case 22: // Control-V
        host->sanitize_clipboard_data();
        Paste();
        force_set_color();
        return;
    case WXK_ESCAPE:
        if (!host->scrolling_enabled()) {
            host->handle_async_tty_start();
        } else if (host->channel_window_scrolling_enabled()) {
            empty_line();
            host->clear_mouse_selection();
            host->channel_window_clear_mouse_selection();
        } else {
            host->set_channel_window_scrolling(1);
        }
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        if (control)
            host->scroll_up();
        else
            history_up();
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        host->scroll_up();
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        if (control)
            host->scroll_down();
        else
            history_down();
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        host->scroll_down();
        return;
    default:
        break;
    }

    if (code >= WXK_F1 && code <= WXK_F12) {
        if (host->is_logged_in() && process_function_key_press(event))
            return;
        default_handling(event);
        return;
    }
    if (control && control_shortcut(code, shift))
        return;
    default_handling(event);
}

void vesk_line_edit::mouseWheelEvent(wxMouseEvent &event)
{
    int rotation = event.GetWheelRotation();
    wheel_rotation += rotation;
    if (!host || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || rotation == 0) {
        event.Skip();
        return;
    }
    if (rotation > 0)
        host->scroll_up(3);
    else
        host->scroll_down(3);
}

void vesk_line_edit::pasteEvent(wxClipboardTextEvent &event)
{
    if (host)
        host->sanitize_clipboard_data();
    event.Skip();
}

// ---------------------------------------------------------------------------
// The input pane

vesk_input_window::vesk_input_window(wxWindow *parent, wxWindowID id, const wxString &name)
    : vesk_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
    line_edit = new vesk_line_edit(this, wxID_ANY, name + " input window");
    resize(1);
}

void vesk_input_window::resize(int changed)
{
    wxSize size = GetClientSize();
    line_edit->SetSize(2, 1, std::max(size.x - 4, 1), std::max(size.y - 2, 1));
}

void vesk_input_window::repaint_dc(vesk_bitmap &bitmap)
{
    int w = bitmap.GetWidth();
    int h = bitmap.GetHeight();
    bitmap.Clear(vesk_BLACK);
    if (flash_count > 0)
        draw_strong_border(bitmap, w, h, 15, (flash_count & 1) ? &vesk_WHITE : &vesk_BLACK);
    else
        draw_strong_border(bitmap, w, h, 15, nullptr);
}

int vesk_input_window::animation_callback(int ms)
{
    return flash_animation_step(ms);
}

void vesk_input_window::SetFocus()
{
    line_edit->SetFocus();
}
