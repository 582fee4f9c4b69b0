/*
 * Ties the channel list to real windows: a channel's tab and display hang on it as its views
 * object, and the list decides which of them are seen. Incoming text goes to the displays of the
 * channels that receive_text() returns. resize() only places the windows and show_handler() only
 * shows or hides them. Adding or moving a channel and flipping the page need both, in that order,
 * because the tab width depends on how many channels the shown page has.
 */
#include "vesk_channel_window.h"

#include <algorithm>
#include <cstring>

#include <wx/window.h>

#include "vesk_ansi_display.h"
#include "vesk_channel_button.h"
#include "vesk_channel_display.h"
#include "vesk_channel_paging_button.h"
#include "vesk_font.h"
#include "vesk_textctrl.h"

namespace {

// A channel's tab and display; the list destroys them with the channel.
struct channel_views : vesk_channel_views {
    vesk_channel_button *tab = nullptr;
    vesk_channel_display *display = nullptr;
    ~channel_views() override
    {
        // The display goes first because it keeps a plain pointer to the tab and reads the tab's
        // position when it repaints.
        if (display)
            display->Destroy();
        if (tab)
            tab->Destroy();
    }
};

// Gives null for a null channel and for one without views yet. The cast holds because this window
// attaches no other kind of views object.
channel_views *views(const vesk_channel *c) { return c ? static_cast<channel_views *>(c->views.get()) : nullptr; }

} // namespace

vesk_channel_window::vesk_channel_window(wxWindow *parent) : vesk_transparent_window(parent)
{
    empty_tab = new vesk_channel_button(parent, "(no channel)");
    empty_tab->set_active(true);
    empty_tab->SetToolTip("There are no channels to display yet. When there are,\n"
                            "use the buttons here to switch between channels.");
    empty_tab->page_button->Hide();
    empty_tab->Hide();

    blank = new vesk_ansi_display(parent, wxID_ANY, "Blank Channel Tab");
    blank->set_initial_font(global_font);
    blank->write(" \n(Tabbed channel window - there are no channel sends to display yet.)\n");
    blank->SetToolTip("There are no channels to display yet. When\nthere are, they will be displayed here.");
    blank->Hide();

    page_button = new vesk_channel_paging_button(parent, "channel page button", 1);
    page_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { do_page_flip(); });
    page_button->Hide();
}

// Must run while the parent's children still exist, since clearing the list calls Destroy() on
// each tab and display. The empty tab, the blank display and the page button are left to the
// parent.
vesk_channel_window::~vesk_channel_window() { list.clear(); }

// Does the list's set_divert() over again through find_or_create_channel(), so that a new channel
// also gets its tab and display. A null name leaves no target, and text is dropped.
void vesk_channel_window::set_divert_channel(const char *name)
{
    if (!list.all)
        find_or_create_channel(vesk_all_channel_name, 1);
    list.divert = find_or_create_channel(name, 0);
}

void vesk_channel_window::clear_divert_channel() { list.clear_divert(); }

void vesk_channel_window::display_socket_data(const char *data, int len)
{
    for (vesk_channel *c : list.receive_text()) {
        channel_views *v = views(c);
        if (!v)
            continue;
        v->display->display_socket_data(data, len);
        // receive_text() has marked the receivers except the current channel. The tab is told
        // directly, as new text changes neither layout nor visibility.
        if (c->notify)
            v->tab->set_notify(true);
    }
}

vesk_channel *vesk_channel_window::find_or_create_channel(const char *name, int combined)
{
    if (!name)
        return nullptr;
    bool created = false;
    vesk_channel *c = list.find_or_create(name, combined != 0, &created);
    if (!c || c->views)
        return c;
    // The list's find_or_create() does not set this pointer, and receive_text() delivers nothing
    // while it is null.
    if (combined)
        list.all = c;

    auto v = std::make_unique<channel_views>();
    const wxString label(c->name.c_str(), wxConvISO8859_1);
    v->tab = new vesk_channel_button(parent, c->name.c_str());
    v->tab->Hide();
    // Clicks arrive as posted events on the buttons themselves; a tab and its
    // page button are destroyed with the channel, and their pending clicks
    // with them. The page button's click is its own, not the tab's.
    vesk_channel_button *tab = v->tab;
    tab->Bind(wxEVT_BUTTON, [this, c, tab](wxCommandEvent &event) {
        if (event.GetEventObject() != tab)
            return;
        // The captured c lives as long as the tab, because its list node holds the views object
        // that destroys the tab.
        switch_tab(c->name.c_str());
        tab->set_notify(false);
    });
    tab->page_button->Bind(wxEVT_BUTTON, [this, c](wxCommandEvent &) {
        // If the moved channel was current, show_handler() picks the first one left on the page.
        // If none is left, current stays on the moved channel and the empty tab and blank display
        // appear.
        list.move_to_other_page(c);
        resize();
        show_handler(shown);
    });
    v->display = new vesk_channel_display(parent, label, v->tab);
    v->display->Hide();
    v->display->change_font(global_font);
    if (combined) {
        v->tab->SetToolTip("Display of all channels combined.");
        v->display->SetToolTip("Display of all channels combined.");
        v->display->write(" \nTabbed display for all channels combined.\n");
    } else {
        const wxString tip = wxString::Format("Tabbed display for channel '%s'.", label);
        v->tab->SetToolTip(tip);
        v->display->SetToolTip(tip);
        v->display->write(" \nTabbed display for channel '");
        v->display->write(c->name.c_str());
        v->display->write("'\n");
    }
    // Has to come before the two calls below: both skip channels without views, so the new tab and
    // display would be neither placed nor shown.
    c->views = std::move(v);
    resize();
    show_handler(shown);
    return c;
}

void vesk_channel_window::switch_tab(const char *name)
{
    list.switch_tab(name);
    show_handler(shown);
}

void vesk_channel_window::clear()
{
    list.clear();
    show_handler(shown);
}

void vesk_channel_window::do_page_flip()
{
    list.page_flip();
    page_button->set_button_state(list.page);
    resize();
    show_handler(shown);
}

// The caller must have checked that the channel has views; show_handler() does so before it calls
// this.
void vesk_channel_window::sync_tab(vesk_channel *c)
{
    channel_views *v = views(c);
    v->tab->set_notify(c->notify);
    v->tab->set_active(c == list.current);
}

void vesk_channel_window::show_handler(int show)
{
    // Comes first because the loop compares each channel with current, both for the active tab and
    // for the one visible display.
    list.pick_default();
    for (vesk_channel &c : list.channels()) {
        channel_views *v = views(&c);
        if (!v)
            continue;
        if (c.page == list.page) {
            sync_tab(&c);
            // The displays share one rectangle, so at most one of them may be visible.
            v->display->Show(&c == list.current && show);
            v->tab->Show(show != 0);
            v->tab->Refresh(false);
        } else {
            v->tab->Hide();
            v->display->Hide();
        }
    }
    const bool empty_page = list.count_on_page(list.page) == 0;
    empty_tab->Show(empty_page && show);
    blank->Show(empty_page && show);
    page_button->Show(show != 0);
}

void vesk_channel_window::resize()
{
    int tw = 0, th = 0;
    // Without the font both sizes stay 0. The geometry then gives a tab width of 1, a tab height
    // of 4 and a page button size of 0, which is raised to 1 below.
    if (global_button_large_font)
        global_button_large_font->GetTextSize("123456789012345678", &tw, &th);
    const int n = list.count_on_page(list.page);
    const vesk_channel_tab_geometry g = channel_tab_geometry(width, tw, th, n);

    page_button->SetSize(x + g.page_button_x, y + 2, std::max(g.page_button_size, 1),
                         std::max(g.page_button_size, 1));
    empty_tab->SetSize(x + 1, y + 1, g.tab_width, g.tab_height);
    const int dh = std::max(height - g.display_y, 1);
    blank->SetSize(x, y + g.display_y, width, dh);
    // With x = 0 and a tab width of 125 the tabs start at 1, 128 and 255. Tabs on the other page
    // keep their old place until a flip or a move lays them out again.
    int tab_x = x + 1;
    for (vesk_channel &c : list.channels()) {
        channel_views *v = views(&c);
        if (!v)
            continue;
        if (c.page == list.page) {
            v->tab->SetSize(tab_x, y + 1, g.tab_width, g.tab_height);
            tab_x += g.tab_width + 2;
        }
        // Displays on both pages are sized, after their tab is placed. The refresh is needed even
        // at an unchanged size, because the gap in the frame follows the tab's position and width.
        v->display->SetSize(x, y + g.display_y, width, dh);
        v->display->refresh();
    }
}

void vesk_channel_window::change_theme()
{
    empty_tab->redraw_bitmaps();
    page_button->redraw_bitmaps();
    for (vesk_channel &c : list.channels())
        if (channel_views *v = views(&c)) {
            v->tab->redraw_bitmaps();
            // A tab's own redraw does not reach the page button inside it. The one in the empty
            // tab is hidden by the constructor and needs no redraw.
            v->tab->page_button->redraw_bitmaps();
        }
}

// Falls back to the blank display when there is no current channel, so callers can use the result
// without a null test.
vesk_ansi_display *vesk_channel_window::current_display() const
{
    channel_views *v = views(list.current);
    return v ? static_cast<vesk_ansi_display *>(v->display) : blank;
}

int vesk_channel_window::current_channel_scrolling_enabled() { return current_display()->scrolling_enabled(); }

void vesk_channel_window::set_current_channel_scrolling(int on)
{
    if (on)
        current_display()->enable_scrolling();
    else
        current_display()->disable_scrolling();
}

void vesk_channel_window::clear_mouse_selection() { current_display()->get_textctrl()->clear_mouse_selection(); }

// Reaches hidden displays and those on the other page too. A channel made later starts with
// global_font, not with the font passed here.
void vesk_channel_window::change_font(vesk_font *font)
{
    blank->change_font(font);
    for (vesk_channel &c : list.channels())
        if (channel_views *v = views(&c))
            v->display->change_font(font);
}

void vesk_channel_window::clear_all_displays_changed_flag()
{
    for (vesk_channel &c : list.channels())
        if (channel_views *v = views(&c))
            v->display->changed = false;
}

// Refreshes the text only where the changed flag is set, whether or not the display is visible;
// the blank display takes no part.
void vesk_channel_window::update_all_displays_changed_flag()
{
    for (vesk_channel &c : list.channels())
        if (channel_views *v = views(&c))
            if (v->display->changed)
                v->display->refresh_text();
}

vesk_channel_display *vesk_channel_window::display_of(const vesk_channel *c) const
{
    channel_views *v = views(c);
    return v ? v->display : nullptr;
}

vesk_channel_button *vesk_channel_window::tab_of(const vesk_channel *c) const
{
    channel_views *v = views(c);
    return v ? v->tab : nullptr;
}
