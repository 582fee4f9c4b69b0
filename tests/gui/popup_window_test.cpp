// Server-defined popup windows on a real main window: "window_create",
// opening and closing (what the server is told), Control-n, the "&Windows"
// menu, "divert"/"append", the saved placements and bad payloads.
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <set>
#include <vector>
#include <string>

#include <wx/menu.h>

#include "vesk_popup_button.h"
#include "vesk_popup_manager.h"
#include "vesk_popup_rules.h"
#include "vesk_popup_window.h"
#include "vesk_textctrl.h"

#include "main_window_fixture.h"

namespace {

// Collects the names into a set, so readdir's arbitrary order does not matter when the result is
// compared. A directory that cannot be opened gives an empty set, which then fails the comparison
// instead of crashing the test.
std::set<std::string> entries(const std::string &dir)
{
    std::set<std::string> files;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                files.insert(e->d_name);
        closedir(d);
    }
    return files;
}

class PopupWindows : public main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        tag("login", "Tester");
        global_socket_fd = 1000;  // any descriptor: lines are only queued here
        // Every test begins with an empty queue, so its first take_outgoing() holds only lines the
        // test itself caused.
        socket_clear_all_queues();
        pm = mw->popup_manager;
    }
    void TearDown() override
    {
        // The made-up descriptor goes back to -1 first, so nothing that runs while the window is
        // taken down mistakes 1000 for a connection.
        global_socket_fd = -1;
        main_window_fixture::TearDown();
    }

    // Builds the payload in its line order: name, title, size as columns and rows, refresh
    // command, options. create("who") sends "who", "Title of who", "40 20", "refresh who" and an
    // empty fifth line.
    void create(const std::string &name, const std::string &options = "", const std::string &size = "40 20")
    {
        tag("window_create", name + "\nTitle of " + name + "\n" + size + "\nrefresh " + name + "\n" + options);
    }
    // Reading also empties the queue, so each expectation compares exactly the lines sent since
    // the previous call, in order.
    std::string take_outgoing()
    {
        std::string s = outgoing();
        socket_clear_all_queues();
        return s;
    }
    // Looks the menu up afresh on each call and returns null when the bar has none, so callers
    // assert before they use it.
    wxMenu *windows_menu()
    {
        int pos = mw->menu_bar->FindMenu("&Windows");
        return pos == wxNOT_FOUND ? nullptr : mw->menu_bar->GetMenu((size_t)pos);
    }

    vesk_popup_manager *pm = nullptr;
};

TEST_F(PopupWindows, CreatedHiddenAtItsTextSize)
{
    tag("window_create", "who\nWho is online\n40 20\nwho\n");
    vesk_popup_window *w = pm->find_window("who");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->IsShown());
    int cw = 0, lh = 0;
    w->display->get_textctrl()->get_character_pixel_sizes(&cw, &lh);
    // The text size is columns by character width and rows by line height, plus half a line. With
    // characters of 8 by 16 pixels, 40 by 20 gives 320 by 328.
    EXPECT_EQ(w->GetClientSize(), wxSize(40 * cw, 20 * lh + lh / 2));
    EXPECT_EQ(w->GetName(), "popup window Who is online");
    EXPECT_EQ(w->GetTitle(), "Who is online");
    EXPECT_TRUE(w->display->never_lock);
    EXPECT_FALSE(w->display->frame);
    EXPECT_TRUE(w->display->get_textctrl()->top_anchored);
    // The same definition again changes nothing.
    tag("window_create", "who\nOther\n10 10\nother\nmenuonly");
    // The name alone identifies a window. The second payload differs in title, size, command and
    // option, yet the same pointer comes back and its button does not move to the menu-only list.
    EXPECT_EQ(pm->find_window("who"), w);
    EXPECT_EQ(pm->bar_buttons().size(), 1u);
    EXPECT_TRUE(pm->menu_only_buttons().empty());
}

TEST_F(PopupWindows, OpeningSendsOpenThenRefreshAndClosingSendsClose)
{
    tag("window_create", "who\nWho is online\n40 20\nwho\n");
    vesk_popup_button *b = pm->bar_buttons()[0];
    b->toggle_state();
    // The comparison fixes the order too: the open notice goes first, then the command from the
    // fourth payload line. Closing sends a notice but no command.
    EXPECT_EQ(take_outgoing(), "qorinwindow open who\nwho\n");
    EXPECT_TRUE(pm->find_window("who")->IsShown());
    EXPECT_EQ(b->get_button_state(), 1);
    EXPECT_TRUE(windows_menu()->IsChecked(VESK_POPUP_MENU_FIRST_ID));
    b->toggle_state();
    EXPECT_EQ(take_outgoing(), "qorinwindow close who\n");
    EXPECT_FALSE(pm->find_window("who")->IsShown());
    EXPECT_EQ(b->get_button_state(), 0);
    EXPECT_FALSE(windows_menu()->IsChecked(VESK_POPUP_MENU_FIRST_ID));
    // The close box closes it the same way; the window lives on.
    b->toggle_state();
    take_outgoing();
    // Close() raises the same event as the close box. The window has to answer it by hiding,
    // because the manager still hands out this pointer afterwards.
    pm->find_window("who")->Close();
    EXPECT_EQ(take_outgoing(), "qorinwindow close who\n");
    ASSERT_TRUE(pm->find_window("who"));
    EXPECT_FALSE(pm->find_window("who")->IsShown());
}

// Numbers run through the bar buttons from newest to oldest and go on into the menu-only list.
// With three bar windows, 1 is "third", 3 is "first" and 4 is "hidden", although "hidden" was
// created second.
TEST_F(PopupWindows, ControlNCountsBarWindowsNewestFirstThenMenuOnly)
{
    create("first");
    create("hidden", "menuonly");
    create("second");
    create("third");
    ASSERT_EQ(pm->bar_buttons().size(), 3u);
    EXPECT_EQ(pm->bar_buttons()[0]->get_label(), "third");
    EXPECT_FALSE(pm->menu_only_buttons()[0]->IsShown());
    const struct {
        int n;
        const char *name;
    } rows[] = {{1, "third"}, {3, "first"}, {4, "hidden"}};
    for (const auto &r : rows) {
        // Toggling twice closes the window again, so each row starts with nothing open.
        mw->toggle_popup_window(r.n);
        EXPECT_EQ(take_outgoing(), std::string("qorinwindow open ") + r.name + "\nrefresh " + r.name + "\n") << r.n;
        mw->toggle_popup_window(r.n);
        EXPECT_EQ(take_outgoing(), std::string("qorinwindow close ") + r.name + "\n") << r.n;
    }
    // Four windows exist, so 5 is one past the end and 0 lies before the first number; neither may
    // send a line.
    mw->toggle_popup_window(5);
    mw->toggle_popup_window(0);
    EXPECT_EQ(take_outgoing(), "");
    // The bar places the newest leftmost.
    EXPECT_LT(pm->bar_buttons()[0]->GetPosition().x, pm->bar_buttons()[2]->GetPosition().x);
    // Not logged in: the keys do nothing.
    mw->logged_in = 0;
    // Window 1 exists and answered above, so the silence here comes from the login state alone.
    mw->toggle_popup_window(1);
    EXPECT_EQ(take_outgoing(), "");
}

TEST_F(PopupWindows, SeventeenthWindowHasNoMenuEntryButWorksFromItsButton)
{
    for (int i = 1; i <= 17; i++)
        create("w" + std::to_string(i));
    wxMenu *menu = windows_menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(pm->menu_entry_count(), 16);
    EXPECT_FALSE(menu->FindItem(VESK_POPUP_MENU_NOT_CONNECTED_ID));
    EXPECT_TRUE(menu->FindItem(VESK_POPUP_MENU_RESET_ID));
    // Menu identifiers follow the order of creation from the first one up: w1 has offset 0 and w16
    // offset 15. The bar counts the other way, newest first.
    EXPECT_EQ(menu->FindItem("w16"), VESK_POPUP_MENU_FIRST_ID + 15);
    EXPECT_EQ(menu->FindItem("w17"), wxNOT_FOUND);
    pm->bar_buttons()[0]->toggle_state();  // w17, the newest
    EXPECT_EQ(take_outgoing(), "qorinwindow open w17\nrefresh w17\n");
    // A menu entry toggles the window it names.
    wxCommandEvent pick(wxEVT_MENU, VESK_POPUP_MENU_FIRST_ID + 1);
    // Offset 1 is therefore w2. The event goes straight to the main window, as a pick from the
    // menu would.
    mw->ProcessWindowEvent(pick);
    EXPECT_EQ(take_outgoing(), "qorinwindow open w2\nrefresh w2\n");
    // Disconnecting clears the windows and puts "Not Connected" back.
    mw->socket_disconnect("gone");
    EXPECT_EQ(pm->find_window("w1"), nullptr);
    // The menu is fetched again rather than trusting the pointer taken before the disconnect.
    menu = windows_menu();
    EXPECT_TRUE(menu->FindItem(VESK_POPUP_MENU_NOT_CONNECTED_ID));
    // A count of one shows that the reset entry went away together with the window entries.
    EXPECT_EQ(menu->GetMenuItemCount(), 1u);
}

TEST_F(PopupWindows, DivertKeepsTheOldTextUntilUndivert)
{
    create("score");
    vesk_popup_window *w = pm->find_window("score");
    tag("divert", "score");
    feed("old text\n");
    bare("undivert");
    EXPECT_EQ(text_of(w->display), "old text\n");
    tag("divert", "score");
    feed("new text\n");
    EXPECT_EQ(text_of(w->display), "old text\n");  // still shown while collecting
    bare("undivert");
    EXPECT_EQ(text_of(w->display), "new text\n");
    // Ending a divert must hand output back to the main display, or later server text would land
    // in the popup.
    EXPECT_EQ(mw->output_target, mw->main_display);
    tag("append", "score");
    feed("more\n");
    bare("unappend");
    EXPECT_EQ(text_of(w->display), "new text\nmore\n");
    // Both diverted lines contain "text", so one search shows that neither reached the main
    // display.
    EXPECT_EQ(main_text().find("text"), std::string::npos);
}

TEST_F(PopupWindows, PlacementsAreSavedAndRestoredPerName)
{
    create("who");
    vesk_popup_window *w = pm->find_window("who");
    // This is the outer size, frame included, so it is compared with GetSize() below, while text
    // sizes are compared with GetClientSize().
    w->SetSize(123, 77, 300, 200);
    pm->save_positions();
    popup_data d = QorinConfig::GetPopupData("who");
    EXPECT_EQ(d.x, 123);
    EXPECT_EQ(d.y, 77);
    EXPECT_EQ(d.width, 300);
    EXPECT_EQ(d.height, 200);
    // Columns and rows still come from the payload's "40 20"; resizing the window to 300 by 200
    // does not recompute them.
    EXPECT_EQ(d.columns, 40);
    EXPECT_EQ(d.rows, 20);
    // Defined again after a clear: back where it was, at its saved size.
    pm->clear();
    create("who");
    // clear() ended the earlier window, so the pointer has to be looked up again before use.
    w = pm->find_window("who");
    EXPECT_EQ(w->GetPosition(), wxPoint(123, 77));
    EXPECT_EQ(w->GetSize(), wxSize(300, 200));
    // Reset: to (0, 0) at its text size, the record emptied.
    pm->reset_positions();
    EXPECT_EQ(w->GetPosition(), wxPoint(0, 0));
    int cw = 0, lh = 0;
    w->display->get_textctrl()->get_character_pixel_sizes(&cw, &lh);
    EXPECT_EQ(w->GetClientSize(), wxSize(40 * cw, 20 * lh + lh / 2));
    // The record is a copy, so it must be read again to see what the reset stored.
    d = QorinConfig::GetPopupData("who");
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.x, 0);
}

TEST_F(PopupWindows, OffScreenPlacementIsBroughtBackWhenOpened)
{
    // Asking for an unknown name returns a zeroed record that already carries the name, ready to
    // fill in and save. It is saved before create() so that the new window finds it.
    popup_data d = QorinConfig::GetPopupData("far");
    d.x = 100000;
    d.y = -500;
    d.width = 200;
    d.height = 100;
    QorinConfig::SavePopupData(d);
    create("far");
    vesk_popup_window *w = pm->find_window("far");
    pm->bar_buttons()[0]->toggle_state();
    // The position is checked only after opening, and the expected place is the fixed point (50,
    // 50), not the nearest edge of the screen.
    EXPECT_EQ(w->GetPosition(), wxPoint(50, 50));
}

// Bad payloads never crash, and nothing but the character file and the main
// configuration file is written, whatever the names hold.
TEST_F(PopupWindows, BadPayloadTable)
{
    const std::string big(20000, 'x');
    const struct {
        const char *what;
        std::string payload;
        const char *name;  // null: nothing is defined
    } rows[] = {
        {"three lines", "a\nb\n1 1\n", nullptr},
        {"one line", "lonely", nullptr},
        {"empty", "", nullptr},
        {"empty name", "\nt\n1 1\nc\n", nullptr},
        {"huge sizes", "huge\nt\n2147483647 99999999999\nc\n", "huge"},
        {"negative sizes", "neg\nt\n-40 -20\nc\n", "neg"},
        {"unknown options", "opts\nt\n1 1\nc\nfly away --rm\n", "opts"},
        {"slashes", "../../../tmp/evil\nt\n1 1\nc\n", "../../../tmp/evil"},
        {"control bytes", "bell\x07\x1b[31m\x7f\nt\n1 1\nc\n", "bell\x07\x1b[31m\x7f"},
        {"ampersands", "R&D <lab>\nt\n1 1\nc\n", "R&D <lab>"},
        {"long lines", big + "\n" + big + "\n1 1\n" + big + "\n" + big, nullptr},
    };
    for (const auto &r : rows) {
        tag("window_create", r.payload);
        // A row with a null name has nothing to look up here; it only has to be survived. "lonely"
        // is looked up after the loop.
        if (r.name) {
            EXPECT_TRUE(pm->find_window(r.name)) << r.what;
        }
    }
    // A payload too long for a tag is cut by the stream: still no crash.
    EXPECT_EQ(pm->find_window("lonely"), nullptr);
    vesk_popup_window *huge = pm->find_window("huge");
    ASSERT_TRUE(huge);
    const wxRect screen = wxGetClientDisplayRect();
    // 2147483647 columns times a character width does not fit an int, so the size has to be
    // limited before or during the calculation and end up within the display.
    EXPECT_LE(huge->GetClientSize().x, screen.width);
    EXPECT_LE(huge->GetClientSize().y, screen.height);
    for (int i = 0; i < 200; i++)
        create("many" + std::to_string(i), "", "2 1");
    EXPECT_EQ(pm->menu_entry_count(), 16);
    // Opens every fortieth button, to have some windows showing when clear() runs.
    for (size_t i = 0; i < pm->bar_buttons().size(); i += 40)
        pm->bar_buttons()[i]->toggle_state();
    pm->clear();
    const std::string dir = folder->home + "/.Morvane";
    mkdir(dir.c_str(), 0700);
    // The path is heap memory released with free(), so the old one is freed and the new one comes
    // from strdup.
    free(global_config_directory_path);
    global_config_directory_path = strdup(dir.c_str());
    ASSERT_EQ(save_system_config(), 1);

    // Comparing whole sets catches a stray file under any name. "Tester.cfg" comes from the login
    // name in SetUp().
    EXPECT_EQ(entries(dir), (std::set<std::string>{"Tester.cfg", "morvane.cfg"}));
    EXPECT_EQ(entries(root), (std::set<std::string>{".Morvane", "xdg"}));
}

} // namespace

namespace {

// Every pixel of a button as it draws itself.
std::vector<unsigned int> button_pixels(vesk_button *b, int width, int height)
{
    vesk_bitmap bitmap(width, height);
    b->repaint_dc(bitmap);
    std::vector<unsigned int> pixels((size_t)width * height);
    // Each pixel takes four bytes, one unsigned int, and a row takes width * 4. A 40 by 37 button
    // gives 1480 values with rows 160 bytes apart.
    bitmap.CopyToXrgb(wxRect(0, 0, width, height), reinterpret_cast<unsigned char *>(pixels.data()), width * 4);
    return pixels;
}

// A name wider than its bar button shows its first letters, as the other
// client-drawn buttons do, not a middle cut at both ends ("nventor").
TEST_F(PopupWindows, LongNameShowsItsFirstLettersOnTheButton)
{
    create("inventory");
    create("invent");
    create("who");
    // The return type is spelled out because the two return statements, a popup button pointer and
    // nullptr, would not deduce to one type.
    auto button = [&](const std::string &name) -> vesk_button * {
        for (vesk_popup_button *b : pm->bar_buttons())
            if (b->get_label() == name)
                return b;
        return nullptr;
    };
    ASSERT_TRUE(button("inventory") && button("invent") && button("who"));
    const int width = 40, height = 37;
    // "inventory" and "invent" share their first six letters, so at this width they look the same
    // only if the long name is cut at its end.
    EXPECT_EQ(button_pixels(button("inventory"), width, height), button_pixels(button("invent"), width, height));
    // The counter-check: different names give different pixels, so the equality above cannot come
    // from buttons that draw no label.
    EXPECT_NE(button_pixels(button("who"), width, height), button_pixels(button("invent"), width, height));
}

} // namespace
