/*
 * Turns window_create payloads into popup windows, each paired with a button and, while entries
 * last, a line in the "&Windows" menu. A payload is parsed, given its remembered placement from
 * QorinConfig and put at the front of the bar list or the menu-only list; lookups, toggles, fonts
 * and themes then walk these lists. Buttons hold a pointer to the manager's own host member, whose
 * check_menu_item leads back here to the menu. Menu ids are positions in menu_names, so that
 * vector and the menu have to grow and be cleared together.
 */
#include "vesk_popup_manager.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>

#include "qorinconfig.h"
#include "vesk_ansi_display.h"
#include "vesk_popup_rules.h"
#include "vesk_popup_window.h"
#include "vesk_textctrl.h"
#include "vesk_window_create.h"

vesk_popup_manager::vesk_popup_manager(wxFrame *parent, vesk_popup_host h)
    : vesk_transparent_window(parent), frame(parent), host(std::move(h))
{
    // The caller's check_menu_item is replaced, so a button that opens or closes its window sets
    // the mark in this manager's menu. The lambda holds this and the buttons hold &host, so the
    // buttons must not outlive the manager; the destructor calls destroy_all for that.
    host.check_menu_item = [this](const std::string &name, bool on) { check_popup_menu_item(name, on); };
    frame->Bind(wxEVT_MENU, &vesk_popup_manager::menu_entry_handler, this, VESK_POPUP_MENU_FIRST_ID,
                VESK_POPUP_MENU_FIRST_ID + VESK_POPUP_MENU_ENTRIES - 1);
    frame->Bind(wxEVT_MENU, &vesk_popup_manager::menu_reset_handler, this, VESK_POPUP_MENU_RESET_ID);
}

vesk_popup_manager::~vesk_popup_manager()
{
    // The frame would otherwise keep handlers that point at a dead manager.
    frame->Unbind(wxEVT_MENU, &vesk_popup_manager::menu_entry_handler, this, VESK_POPUP_MENU_FIRST_ID,
                  VESK_POPUP_MENU_FIRST_ID + VESK_POPUP_MENU_ENTRIES - 1);
    frame->Unbind(wxEVT_MENU, &vesk_popup_manager::menu_reset_handler, this, VESK_POPUP_MENU_RESET_ID);
    destroy_all();
}

void vesk_popup_manager::create_window(const char *payload, int len)
{
    vesk_window_definition def;
    if (!parse_window_create(payload, len, def))
        return;
    // A name already in use is ignored: the existing window keeps its title, size and options.
    if (find_window(def.name.c_str()))
        return;
    const wxString title(def.title.c_str(), wxConvISO8859_1);
    auto *window = new vesk_popup_window(frame, title);
    popup_data record = QorinConfig::GetPopupData(def.name.c_str());
    // Width 0 stands for no saved size, as in a fresh record or after reset_positions, and the
    // size then comes from the payload's columns and rows. Otherwise a saved 5000 x 0 on a 1920 x
    // 1080 screen becomes 1920 x 1.
    if (record.width != 0) {
        // A record edited by hand may hold any size: no larger than the screen.
        const wxRect screen = wxGetClientDisplayRect();
        window->SetSize(std::min(std::max(record.width, 1), screen.width),
                        std::min(std::max(record.height, 1), screen.height));
    }
    else
        window->set_text_size(def.columns, def.rows);
    window->set_refresh_command(def.refresh_command);
    window->display->never_lock = true;
    window->display->frame = false;
    window->display->get_textctrl()->top_anchored = true;
    window->display->resize(1);
    window->Move(record.x, record.y);
    // Columns and rows go into the record because reset_positions needs them later to restore the
    // text size.
    record.columns = def.columns;
    record.rows = def.rows;
    QorinConfig::SavePopupData(record);
    if (def.noscroll)
        window->display->set_scrollbar_enable(0);
    if (def.nowrap)
        window->display->set_line_wrap_enable(0);

    auto *button = new vesk_popup_button(frame, def.name, window, &host);
    add_popup_menu_item(button);
    if (def.menuonly) {
        menu_list.insert(menu_list.begin(), button);
        button->Hide();
    } else {
        // Inserting at the front keeps the newest first, so the older buttons move one place along
        // and resize has to place them again.
        bar_list.insert(bar_list.begin(), button);
        button->Show(shown != 0);
        resize();
    }
}

vesk_popup_window *vesk_popup_manager::find_window(const char *name) const
{
    if (!name)
        return nullptr;
    for (const auto *list : {&bar_list, &menu_list})
        for (vesk_popup_button *b : *list)
            if (b->get_window() && b->get_label() == name)
                return b->get_window();
    return nullptr;
}

vesk_ansi_display *vesk_popup_manager::find_display(const char *name) const
{
    vesk_popup_window *w = find_window(name);
    return w ? w->display : nullptr;
}

void vesk_popup_manager::toggle_window(int n)
{
    int index = 0;
    // With 2 bar windows and 3 menu-only ones, n = 4 picks index 1 of menu_list.
    switch (popup_pick(n, (int)bar_list.size(), (int)menu_list.size(), &index)) {
    case 0:
        bar_list[index]->toggle_state();
        break;
    case 1:
        menu_list[index]->toggle_state();
        break;
    default:
        break;
    }
}

void vesk_popup_manager::destroy_all()
{
    // Destroying a button takes its window along, through the button's destructor.
    for (auto *list : {&bar_list, &menu_list}) {
        for (vesk_popup_button *b : *list)
            b->Destroy();
        list->clear();
    }
}

void vesk_popup_manager::clear()
{
    // Positions are read from the live windows, so they have to be saved before destroy_all.
    save_positions();
    destroy_all();
    clear_popup_menu();
}

void vesk_popup_manager::save_positions()
{
    for (const auto *list : {&bar_list, &menu_list})
        for (vesk_popup_button *b : *list) {
            vesk_popup_window *w = b->get_window();
            if (!w)
                continue;
            // The stored record is fetched first so that its columns and rows survive
            // SavePopupData, which overwrites them too.
            popup_data record = QorinConfig::GetPopupData(b->get_label().c_str());
            const wxPoint p = w->GetPosition();
            const wxSize s = w->GetSize();
            record.x = p.x;
            record.y = p.y;
            record.width = s.x;
            record.height = s.y;
            QorinConfig::SavePopupData(record);
        }
}

void vesk_popup_manager::reset_positions()
{
    for (const auto *list : {&bar_list, &menu_list})
        for (vesk_popup_button *b : *list) {
            vesk_popup_window *w = b->get_window();
            if (!w)
                continue;
            popup_data record = QorinConfig::GetPopupData(b->get_label().c_str());
            w->Move(0, 0);
            w->set_text_size(record.columns, record.rows);
            // Zero width makes the next create_window use the text size again.
            record.x = record.y = record.width = record.height = 0;
            QorinConfig::SavePopupData(record);
        }
}

void vesk_popup_manager::show_handler(int show)
{
    for (vesk_popup_button *b : bar_list)
        b->Show(show != 0);
}

void vesk_popup_manager::resize()
{
    for (size_t i = 0; i < bar_list.size(); i++) {
        int bx, by, side;
        // With height 39 the side is 39 - 7 = 32, so button 2 starts at x + 4 + 2 * 36 = x + 76.
        popup_bar_button_place((int)i, x, y, height, &bx, &by, &side);
        bar_list[i]->SetSize(bx, by, side, side);
    }
}

void vesk_popup_manager::change_theme()
{
    for (const auto *list : {&bar_list, &menu_list})
        for (vesk_popup_button *b : *list)
            b->redraw_bitmaps();
}

void vesk_popup_manager::change_font(vesk_font *font)
{
    for (const auto *list : {&bar_list, &menu_list})
        for (vesk_popup_button *b : *list)
            b->change_window_font(font);
}

void vesk_popup_manager::start_newbie_demo_mode_flashing()
{
    for (vesk_popup_button *b : bar_list)
        b->start_newbie_demo_mode_flashing();
}

// ---------------------------------------------------------------------------
// The "&Windows" menu: "Not Connected" until the first window, then a
// separator, "&Reset Window Positions" and one check entry per window, 16 at
// most (ids 12446 .. 12461).

wxMenu *vesk_popup_manager::windows_menu() const
{
    wxMenuBar *bar = frame->GetMenuBar();
    if (!bar)
        return nullptr;
    int pos = bar->FindMenu("&Windows");
    return pos == wxNOT_FOUND ? nullptr : bar->GetMenu((size_t)pos);
}

void vesk_popup_manager::clear_popup_menu()
{
    menu_names.clear();
    wxMenuBar *bar = frame->GetMenuBar();
    if (!bar)
        return;
    auto *menu = new wxMenu;
    menu->Append(VESK_POPUP_MENU_NOT_CONNECTED_ID, "Not Connected");
    menu->Enable(VESK_POPUP_MENU_NOT_CONNECTED_ID, false);
    int pos = bar->FindMenu("&Windows");
    if (pos == wxNOT_FOUND)
        bar->Append(menu, "&Windows");
    else
        delete bar->Replace((size_t)pos, menu, "&Windows");
}

void vesk_popup_manager::add_popup_menu_item(vesk_popup_button *button)
{
    wxMenu *menu = windows_menu();
    if (!menu) {
        clear_popup_menu();
        menu = windows_menu();
        if (!menu)
            return;
    }
    if (menu->FindItem(VESK_POPUP_MENU_NOT_CONNECTED_ID))
        menu->Destroy(VESK_POPUP_MENU_NOT_CONNECTED_ID);
    if (!menu->FindItem(VESK_POPUP_MENU_RESET_ID)) {
        menu->AppendSeparator();
        menu->Append(VESK_POPUP_MENU_RESET_ID, "&Reset Window Positions");
    }
    // Past 16 entries a window gets no menu line but can still be reached through its button or
    // toggle_window.
    if ((int)menu_names.size() >= VESK_POPUP_MENU_ENTRIES)
        return;
    menu->AppendCheckItem(VESK_POPUP_MENU_FIRST_ID + (int)menu_names.size(),
                          wxString(popup_menu_label(button->get_label()).c_str(), wxConvISO8859_1));
    menu_names.push_back(button->get_label());
}

void vesk_popup_manager::check_popup_menu_item(const std::string &name, bool on)
{
    wxMenu *menu = windows_menu();
    if (!menu)
        return;
    for (size_t i = 0; i < menu_names.size(); i++)
        if (menu_names[i] == name && menu->FindItem(VESK_POPUP_MENU_FIRST_ID + (int)i))
            menu->Check(VESK_POPUP_MENU_FIRST_ID + (int)i, on);
}

void vesk_popup_manager::menu_entry_handler(wxCommandEvent &event)
{
    // An id below the first would wrap to a huge size_t, so the single comparison rejects both
    // ends.
    size_t i = (size_t)(event.GetId() - VESK_POPUP_MENU_FIRST_ID);
    if (i >= menu_names.size())
        return;
    const std::string name = menu_names[i];
    for (const auto *list : {&bar_list, &menu_list})
        for (vesk_popup_button *b : *list)
            if (b->get_window() && b->get_label() == name) {
                b->toggle_state();
                return;
            }
}

void vesk_popup_manager::menu_reset_handler(wxCommandEvent &) { reset_positions(); }
