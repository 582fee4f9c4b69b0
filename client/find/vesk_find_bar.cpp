#include "vesk_find_bar.h"

#include <algorithm>
#include <chrono>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vesk_ansi_display.h"
#include "vesk_textctrl.h"

namespace {

// The field's text as single bytes, as the store keeps text. A character
// above 255 can never be in the store: it becomes a line feed, which no
// match holds.
std::string field_bytes(const wxString &text)
{
    std::string out;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        wxUniChar c = *it;
        out += c.GetValue() < 256 ? static_cast<char>(c.GetValue()) : '\n';
    }
    return out;
}

} // namespace

vesk_find_bar::vesk_find_bar(wxWindow *parent, vesk_find_host *find_host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "find bar"),
      host(find_host)
{
    wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Find:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    query = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1), wxTE_PROCESS_ENTER,
                           wxDefaultValidator, "find text");
    row->Add(query, 0, wxALIGN_CENTER_VERTICAL);
    state = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(120, -1), 0, "find state");
    row->Add(state, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    in_channel = new wxCheckBox(this, wxID_ANY, "In the channel tab", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "find in channel");
    row->Add(in_channel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    SetSizer(row);
    // The input line's colours: the main window's black would swallow the
    // labels.
    SetBackgroundColour(wxColour(64, 64, 64));
    for (wxWindow *w : GetChildren())
        if (w != query)
            w->SetForegroundColour(*wxWHITE);
    Hide();

    query->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { text_changed(); });
    query->Bind(wxEVT_KEY_DOWN, &vesk_find_bar::key_down, this);
    // Enter arrives as a key-down first; the text-enter event would follow.
    query->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent &) {});
    in_channel->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { switch_changed(); });
}

std::string vesk_find_bar::status() const
{
    return state->GetLabel().ToStdString();
}

void vesk_find_bar::open()
{
    if (!IsShown()) {
        take_display(host->find_display(in_channel->GetValue()));
        Show();
        // The display gets smaller, which unlocks it: put it back.
        host->find_bar_layout();
        restore_display();
        if (!query->IsEmpty())
            start_search();
    }
    query->SetFocus();
    query->SelectAll();
}

void vesk_find_bar::close()
{
    if (!IsShown())
        return;
    if (display && !host->find_display_exists(display))
        display = nullptr;
    Hide();
    host->find_bar_layout();
    // Handing the focus back may deliver the display's pending size event,
    // which unlocks it: the display is put back after that.
    host->find_bar_closed();
    release_display();
}

// The display becomes the one searched; how it stands is kept for close.
void vesk_find_bar::take_display(vesk_ansi_display *d)
{
    display = d;
    if (!d)
        return;
    was_following = d->scrolling_enabled();
    saved_view = d->get_textctrl()->get_view();
}

void vesk_find_bar::release_display()
{
    vesk_ansi_display *d = display;
    display = nullptr;
    if (!d)
        return;
    d->get_textctrl()->clear_find_highlight();
    display = d;
    restore_display();
    display = nullptr;
}

// Following again, or locked at the view the bar found.
void vesk_find_bar::restore_display()
{
    if (!display)
        return;
    if (was_following) {
        display->enable_scrolling();
    } else {
        display->disable_scrolling();
        display->disable_and_set_scroll_position(saved_view - display->get_textctrl()->get_visible_line_count());
    }
}

void vesk_find_bar::switch_changed()
{
    if (display && !host->find_display_exists(display))
        display = nullptr;
    release_display();
    take_display(host->find_display(in_channel->GetValue()));
    start_search();
    query->SetFocus();
}

// Keeps the search on the display the switch names: the current channel tab
// may have changed or gone, and a cleared store makes the search start again.
void vesk_find_bar::follow_target()
{
    if (display && !host->find_display_exists(display))
        display = nullptr; // gone with its channel: nothing to put back
    vesk_ansi_display *want = host->find_display(in_channel->GetValue());
    if (display != want) {
        release_display();
        take_display(want);
        start_search();
    } else if (display && find.stale(*display->get_textctrl())) {
        start_search();
    }
}

void vesk_find_bar::text_changed()
{
    if (!display)
        take_display(host->find_display(in_channel->GetValue()));
    start_search();
}

void vesk_find_bar::start_search()
{
    if (!display) {
        find = vesk_find();
        state->SetLabel(query->IsEmpty() ? "" : "not found");
        return;
    }
    vesk_textctrl *text = display->get_textctrl();
    find.start(*text, field_bytes(query->GetValue()));
    find.step(*text); // the newest slice at once
    if (find.select_first(*text) >= 0 || find.count() > 0)
        show_match();
    else
        text->clear_find_highlight();
    show_status();
}

// Locks the display on the match shown, with its line in the lower third.
void vesk_find_bar::show_match()
{
    if (!display || find.current() < 0)
        return;
    vesk_textctrl *text = display->get_textctrl();
    uint64_t place = find.match_place(static_cast<size_t>(find.current()));
    text->set_find_highlight(place, find.match_length());
    vesk_text_selection range = text->find_highlight_range();
    // The lines the view will have: the upper part of a split display holds
    // fewer than the whole text area.
    int visible = display->scrolled_back_line_count();
    int bottom = std::max(range.end.line, range.start.line + (visible * 2) / 3);
    bottom = std::min(bottom, std::max(text->get_last_line(), range.end.line));
    display->disable_scrolling();
    display->disable_and_set_scroll_position(bottom - text->get_visible_line_count());
}

void vesk_find_bar::show_status()
{
    wxString label = find.status_text();
    if (state->GetLabel() != label)
        state->SetLabel(label);
}

void vesk_find_bar::tick(int budget_ms)
{
    if (!IsShown())
        return;
    follow_target();
    if (!display || find.done())
        return;
    vesk_textctrl *text = display->get_textctrl();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget_ms);
    while (find.step(*text) && std::chrono::steady_clock::now() < until)
        ;
    if (find.stale(*text))
        text->clear_find_highlight();
    else if (find.current() < 0 && find.select_first(*text) >= 0)
        show_match();
    show_status();
}

void vesk_find_bar::key_down(wxKeyEvent &event)
{
    int code = event.GetKeyCode();
    bool newer = event.ShiftDown();
    follow_target();
    vesk_textctrl *text = display ? display->get_textctrl() : nullptr;
    switch (code) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_F3:
        if (text && !find.stale(*text)) {
            if (newer)
                find.select_newer(*text);
            else
                find.select_older(*text);
            show_match();
            show_status();
        }
        return;
    case WXK_ESCAPE:
        close();
        return;
    default:
        if ((code == 'F' || code == 'f') && event.ControlDown()) {
            query->SelectAll();
            return;
        }
        event.Skip();
    }
}
