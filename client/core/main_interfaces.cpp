// The main window's side of the narrow interfaces: what the settings
// (vesk_settings_ui) and the input line (vesk_line_edit_host) ask of it.

#include "main.h"

#include <wx/clipbrd.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "audio_driver_pa.h"
#include "menus.h"
#include "qorinconfig.h"
#include "vesk_automap_display.h"
#include "vesk_direction_buttons.h"
#include "vesk_fkey_manager.h"
#include "vesk_hint_buttons.h"
#include "vesk_theme.h"
#include "vesk_channel_window.h"
#include "vesk_font.h"
#include "vesk_lineedit.h"
#include "vesk_main_window.h"
#include "vesk_popup_manager.h"

// What the settings ask of the user interface

// Menu items are found by their label, so a setting's check mark follows it
// in whichever menu carries the item.
void vesk_mw::check_menu_item(vesk_check_item item, int on)
{
    // The split view setting changed: a display scrolled back splits (or
    // stops splitting) at once.
    if (item == CHECK_SPLIT_VIEW && main_display)
        main_display->update_split();
    if (!menu_bar)
        return;
    for (size_t m = 0; m < menu_bar->GetMenuCount(); m++) {
        int id = menu_bar->GetMenu(m)->FindItem(vesk_check_item_label(item));
        if (id != wxNOT_FOUND) {
            wxMenuItem *mi = menu_bar->FindItem(id);
            if (mi && mi->IsCheckable())
                mi->Check(on != 0);
            return;
        }
    }
}

void vesk_mw::check_radio_item(vesk_radio_group group, int value)
{
    if (menus)
        menus->check_radio(group, value);
}

int vesk_mw::panes_exist() { return mw_constructor_finished; }

void vesk_mw::relayout()
{
    resize();
    Refresh();
}

void vesk_mw::layout_change()
{
    set_automap_dock_state();
    set_group_display_dock_state();
    resize();
    Refresh();
}

void vesk_mw::reset_scrollbars()
{
    main_display->resize(1);
    main_display->refresh();
}

// The hint bar, direction pad and F-key bar redraw their buttons; the other
// themed panes (popup manager, automap, status display, channel window) join
// here in that order as they become part of the window.
void vesk_mw::global_change_theme(int redraw)
{
    reset_theme(QorinConfig::GetButtonTheme(), QorinConfig::GetBackgroundColor());
    if (redraw)
        redraw_background(1);
    automap_display->change_theme();
    hint_buttons->change_theme();
    direction_buttons->change_theme();
    fkey_manager->change_theme();
    status_panes_change_theme();
    channel_window->change_theme();
    popup_manager->change_theme();
    resize();
    Refresh();
}

void vesk_mw::button_font_resync()
{
    QorinConfig::SetButtonFont(global_button_small_font);
    automap_display->change_button_font();
    hint_buttons->change_theme();
    fkey_manager->change_theme();
    status_panes_change_button_font();
    channel_window->change_button_font();
    popup_manager->change_button_font();
}
void vesk_mw::show_channel_window(int show) { relayout(); }
// The status panes' show and hide are in status_panes.cpp.
void vesk_mw::set_automap_size(int size)
{
    automap_display->set_size(size);
    resize();
    Refresh();
}
void vesk_mw::enable_menu_items()
{
    if (menus)
        menus->enable_items();
}
void vesk_mw::update_automap() { enable_automap(); }
int vesk_mw::start_audio() { return ::start_audio(); }
void vesk_mw::stop_audio() { ::stop_audio(); }

// ---------------------------------------------------------------------------
// What the input line asks of the main window

void vesk_mw::handle_async_tty_start() { main_display->enable_scrolling(); }
void vesk_mw::handle_async_tty_stop() { main_display->disable_scrolling(); }
int vesk_mw::has_mouse_selection() { return main_display->get_textctrl()->has_mouse_selection() ? 1 : 0; }
void vesk_mw::clear_mouse_selection() { main_display->get_textctrl()->clear_mouse_selection(); }
int vesk_mw::channel_window_scrolling_enabled() { return channel_window->current_channel_scrolling_enabled(); }
void vesk_mw::set_channel_window_scrolling(int on) { channel_window->set_current_channel_scrolling(on); }
void vesk_mw::channel_window_clear_mouse_selection() { channel_window->clear_mouse_selection(); }
void vesk_mw::toggle_popup_window(int n)
{
    if (logged_in)
        popup_manager->toggle_window(n);
}
// Through set_automap_display_enable, so the menu check mark and the layout
// follow the key as they follow the menu item.
void vesk_mw::toggle_automap_display() { set_automap_display_enable(!QorinConfig::GetAutomapEnable()); }
void vesk_mw::incr_automap_size()
{
    automap_display->incr_size();
    resize();
    Refresh();
}

void vesk_mw::decr_automap_size()
{
    automap_display->decr_size();
    resize();
    Refresh();
}

static void apply_font_size(vesk_mw *mw)
{
    global_font->SetPointSize(global_font_size);
    mw->enable_scrolling();
    mw->global_font_resync();
}

void vesk_mw::zoom_in()
{
    global_font_size++;
    apply_font_size(this);
}

void vesk_mw::zoom_out()
{
    if (global_font_size <= 3)
        return;
    global_font_size--;
    apply_font_size(this);
}

void vesk_mw::incr_input_window_size()
{
    QorinConfig::SetInputHeight(QorinConfig::GetInputHeight() + 12);
    relayout();
}

void vesk_mw::decr_input_window_size()
{
    int h = QorinConfig::GetInputHeight() - 12;
    QorinConfig::SetInputHeight(h < 24 ? 24 : h);
    relayout();
}

void vesk_mw::incr_chan_window_size()
{
    int h = QorinConfig::GetChannelHeight() + 5;
    QorinConfig::SetChannelHeight(h > 80 ? 80 : h);
    resize();
}

void vesk_mw::decr_chan_window_size()
{
    int h = QorinConfig::GetChannelHeight() - 5;
    QorinConfig::SetChannelHeight(h < 10 ? 10 : h);
    resize();
}

// Text pasted into the input line carries no formatting: the clipboard's text
// is read and put back as plain text, cut at its first NUL.
void vesk_mw::sanitize_clipboard_data()
{
    // A busy or missing clipboard is no reason for an error box.
    wxLogNull no_log;
    if (!wxTheClipboard->Open())
        return;
    if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) {
            wxString text = data.GetText();
            int nul = text.Find(wxUniChar(0));
            if (nul != wxNOT_FOUND)
                text.Truncate(nul);
            wxTheClipboard->SetData(new wxTextDataObject(text));
        }
    }
    wxTheClipboard->Close();
}
