// The main window's side of the status panes: the vital bars, the group
// display and the status bar with its sky bar. Creating them, laying them
// out, showing and hiding them for the settings, and handing them the tags
// "hp", "enemyhp", "xpp", "group", "skystate", "icons" and the ping's answer.

#include "main.h"
#include "vesk_theme.h"
#include "vesk_access.h"

#include <memory>

#include "qorinconfig.h"
#include "vesk_group_display.h"
#include "vesk_layout.h"
#include "vesk_main_window.h"
#include "vesk_status_bar.h"
#include "vesk_status_display.h"
#include "vesk_status_host.h"

namespace {

// What the status panes may ask of the main window.
class main_window_status_host : public vesk_status_host {
public:
    explicit main_window_status_host(vesk_mw *mw) : mw(mw) {}
    int scrolling_locked() override { return mw->main_display && !mw->scrolling_enabled(); }
    void unlock_scrolling() override { mw->enable_scrolling(); }
    void give_focus_back(wxWindow *pane) override { transfer_focus_main(pane); }
    // The current button theme's second colour.
    vesk_color theme_frame_colour() override { return theme_color(1); }

private:
    vesk_mw *mw;
};

// The host of the one main window. A new main window (tests make one after
// another) replaces it once the previous window and its panes are gone.
std::unique_ptr<main_window_status_host> current_host;

// The window whose status bar the displays' lock hook reaches.
vesk_mw *lock_hook_window = nullptr;

} // namespace

// The padlock follows the main display's scroll lock when it changes (no
// polling on the main loop's tick).
void vesk_mw::watch_scroll_lock(bool on)
{
    if (on) {
        lock_hook_window = this;
        vesk_ansi_display::lock_state_hook = [](vesk_ansi_display *display) {
            vesk_mw *mw = lock_hook_window;
            if (mw && display == mw->main_display && mw->status_bar)
                mw->status_bar->lock_state_changed();
        };
    } else if (lock_hook_window == this) {
        lock_hook_window = nullptr;
        vesk_ansi_display::lock_state_hook = nullptr;
    }
}

void vesk_mw::create_status_panes()
{
    current_host.reset(new main_window_status_host(this));
    status_host = current_host.get();
    group_display = new vesk_group_display(this, wxID_ANY, "main group display", status_host);
    group_display->Hide();
    status_display = new vesk_status_display(this, wxID_ANY, "main status display", &status_values, status_host);
    status_display->border_flags = 15;
    status_display->reset();
    status_bar = new vesk_status_bar(this, wxID_ANY, "main status bar", status_host);
    watch_scroll_lock(true);
}

void vesk_mw::status_layout_input(vesk_layout_input &in)
{
    in.status_bar = QorinConfig::GetStatusBar() != 0;
    in.group_display = QorinConfig::GetGroupStatus() != 0;
    in.hp_bars = QorinConfig::GetHpbarEnable() != 0;
    in.exp_display = QorinConfig::GetExpDisplay() != 0;
    in.enemy_bar = QorinConfig::GetEnemyHpbarEnable() != 0;
    in.group_height = group_display ? group_display->get_ysize() : 1;
}

void vesk_mw::place_status_panes(const vesk_layout_result &out)
{
    if (!status_display)
        return;
    if (out.status_bar_shown)
        status_bar->SetSize(out.status_bar.x, out.status_bar.y, out.status_bar.w, out.status_bar.h);
    if (out.status_display_placed) {
        status_display->SetSize(out.status_display.x, out.status_display.y, out.status_display.w,
                                out.status_display.h);
    }
    if (out.group_placed) {
        // A list that arrived while the display was switched off shows when
        // it is switched on again.
        group_display->Show(!group_display->rows.empty());
        group_display->SetSize(out.group.x, out.group.y, out.group.w, out.group.h);
    } else if (group_display->GetParent() == main_display) {
        // Over the text, at its right: a fifth of its width, below the top.
        const int W = out.main_display.w;
        const bool shown = QorinConfig::GetGroupStatus() != 0 && !group_display->rows.empty();
        group_display->Show(shown);
        group_display->SetSize(W - W / 5 - 10, 10, W / 5, group_display->get_ysize());
    }
}

// Layouts 1 and 2 put the group display in the left column, layout 0 over
// the main text.
void vesk_mw::set_group_display_dock_state()
{
    if (!group_display)
        return;
    if (QorinConfig::GetLayout() == 0) {
        if (group_display->GetParent() != main_display)
            group_display->Reparent(main_display);
        group_display->dock_mode = 2;
    } else {
        if (group_display->GetParent() != this)
            group_display->Reparent(this);
        group_display->dock_mode = 1;
    }
    group_display->repaint();
}

void vesk_mw::reset_status_panes()
{
    status_bar->reset();
    status_display->reset();
    status_display_repaint();
    group_display->reset();
}

void vesk_mw::status_display_repaint()
{
    status_values.repaint_count++;
    status_display->repaint();
}

void vesk_mw::display_group(const char *payload)
{
    if (group_display->update(payload))
        resize();
}

void vesk_mw::display_skystate(const char *payload) { status_bar->update_sky_display(payload); }
void vesk_mw::display_icons(const char *payload) { status_bar->update_icon_display(payload); }
void vesk_mw::record_ping(int ms)
{
    status_bar->record_ping_time(ms);
    if (access)
        access->panes_changed();
}

// What the settings ask: show, hide, and tell the vital bars which parts
// they show (the relayout that follows gives them their new layout).
void vesk_mw::show_status_bar(int show)
{
    status_bar->Show(show != 0);
    if (show)
        status_bar->repaint();
}

void vesk_mw::show_sky_bar(int show) { status_bar->show_sky(show); }

void vesk_mw::show_status_display(int show)
{
    status_values.shown = show != 0;
    status_display->Show(show != 0);
}

void vesk_mw::hide_group_display() { group_display->Hide(); }

void vesk_mw::status_display_show_exp(int on) { status_values.exp_enabled = on != 0; }
void vesk_mw::status_display_show_hp(int on) { status_values.hp_enabled = on != 0; }
void vesk_mw::status_display_show_enemy_hp(int on) { status_values.enemy_enabled = on != 0; }

void vesk_mw::status_panes_change_theme()
{
    status_display->change_theme();
    group_display->change_theme();
}

void vesk_mw::status_panes_change_button_font()
{
    status_display->change_button_font();
    status_bar->change_button_font();
    group_display->change_button_font();
}
