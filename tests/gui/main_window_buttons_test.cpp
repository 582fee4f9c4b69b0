// The button bars and the background in the real main window: where the
// layout puts them, what the server's button tags do to them, what a click
// sends, and the theme and background switches.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "main_window_fixture.h"
#include "pixel_helpers.h"
#include "vesk_command_button.h"
#include "vesk_direction_buttons.h"
#include "vesk_fkey_button.h"
#include "vesk_fkey_manager.h"
#include "vesk_hint_buttons.h"
#include "vesk_theme.h"

namespace {

// Waits (at most 5 s) until the file holds `lines` lines; its text goes to *text.
bool wait_until_file_lines(const std::string &path, int lines, std::string *text)
{
    for (int i = 0; i < 500; i++) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        *text = s.str();
        int n = 0;
        for (char c : *text)
            n += c == '\n';
        if (n >= lines)
            return true;
        usleep(10000);
    }
    return false;
}

class MainWindowButtons : public main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        QorinConfig::set_ui(mw);
    }
    void bars(int pad, int hints, int fkeys)
    {
        QorinConfig::SetDirectionButton(pad);
        QorinConfig::SetHintButton(hints);
        QorinConfig::SetFkeyButton(fkeys);
        mw->resize();
    }
    void click(vesk_image_button *b)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
        b->mouse_event_handler(down);
        b->mouse_event_handler(up);
        wxTheApp->ProcessPendingEvents();
    }
};

} // namespace

// Pad and hint column on the right, the F-key bar under the text column.
TEST_F(MainWindowButtons, LayoutPlacesTheBarsPerTheSettings)
{
    // The embedded layout (no left column) and no status bar between the
    // input line and the F-key bar, so the text column spans what the bars leave.
    QorinConfig::SetLayout(0);
    QorinConfig::SetStatusBar(0);
    bars(1, 1, 1);
    const wxSize c = mw->GetClientSize();
    EXPECT_EQ(mw->direction_buttons->x, c.x - 99);
    EXPECT_EQ(mw->direction_buttons->y, 2);
    EXPECT_EQ(mw->hint_buttons->x, c.x - 99);
    EXPECT_EQ(mw->hint_buttons->y, 134);
    EXPECT_EQ(mw->fkey_manager->y, c.y - 46);
    EXPECT_EQ(mw->fkey_manager->width, vesk_fkey_manager::calc_min_xsize(46));
    EXPECT_EQ(mw->main_display->GetSize().x, c.x - 101);
    EXPECT_EQ(mw->input_window->GetPosition().y, c.y - 46 - QorinConfig::GetInputHeight());
    EXPECT_TRUE(mw->direction_buttons->button(3)->IsShown());
    EXPECT_EQ(mw->direction_buttons->button(3)->GetPosition(), wxPoint(c.x - 99 + 33, 35));
    EXPECT_TRUE(mw->fkey_manager->button(0)->IsShown());

    bars(0, 0, 0);
    EXPECT_FALSE(mw->direction_buttons->button(3)->IsShown());
    EXPECT_FALSE(mw->fkey_manager->button(0)->IsShown());
    EXPECT_EQ(mw->main_display->GetSize().x, c.x);
}

TEST_F(MainWindowButtons, ServerTagsFillAndClearTheBars)
{
    bars(1, 1, 1);
    tag("b1", "Look\nlook");
    tag("b3", "Score\nscore");
    tag("bf2", "kick");
    EXPECT_TRUE(mw->hint_buttons->button(0)->IsShown());
    EXPECT_TRUE(mw->hint_buttons->button(2)->IsShown());
    EXPECT_EQ(mw->hint_buttons->button(2)->GetPosition().y, 134 + 16 + 33 + 16);
    EXPECT_STREQ(mw->fkey_manager->button(1)->get_command(), "kick");
    bare("bclear");
    EXPECT_FALSE(mw->hint_buttons->button(0)->IsShown());
    EXPECT_FALSE(mw->hint_buttons->button(2)->IsShown());

    tag("dirs", "on AB");
    EXPECT_EQ(mw->direction_buttons->button(3)->get_button_state(), 0);
    EXPECT_EQ(mw->direction_buttons->button(3)->is_highlighted(), 1);   // north
    EXPECT_EQ(mw->direction_buttons->button(2)->is_highlighted(), 0);   // north-west
    EXPECT_EQ(mw->direction_buttons->button(6)->is_highlighted(), 1);   // out
    tag("dirs", "off");
    EXPECT_EQ(mw->direction_buttons->button(3)->get_button_state(), 2);
    EXPECT_EQ(mw->direction_buttons->button(3)->is_highlighted(), 1);   // the mask stays
}

TEST_F(MainWindowButtons, ClicksGoThroughTheCommandPath)
{
    bars(1, 1, 1);
    bare("login");
    global_socket_fd = 1000;  // "connected": nothing services the socket here
    socket_clear_all_queues();
    tag("b1", "Look\nlook");
    tag("dirs", "on AB");
    click(mw->hint_buttons->button(0));
    click(mw->direction_buttons->button(3));
    click(mw->fkey_manager->button(4));
    EXPECT_EQ(outgoing(), "look\nnorth\nf05\n");
    // The typed-command echo shows the hint's command like a typed line.
    EXPECT_NE(main_text().find(">look<"), std::string::npos);
}

TEST_F(MainWindowButtons, DisconnectLeavesOnlyConnectAndQuit)
{
    bars(1, 1, 1);
    bare("login");
    tag("b2", "Look\nlook");
    tag("dirs", "on AB");
    mw->socket_disconnect("Connection closed by foreign host.");
    EXPECT_STREQ(mw->hint_buttons->button(0)->get_name(), "Connect");
    EXPECT_STREQ(mw->hint_buttons->button(11)->get_name(), "Quit");
    EXPECT_FALSE(mw->hint_buttons->button(1)->IsShown());
    EXPECT_EQ(mw->direction_buttons->button(3)->get_button_state(), 2);
    EXPECT_EQ(mw->fkey_manager->button(0)->get_button_state(), 2);
    global_socket_fd = -1;
    socket_clear_all_queues();
    click(mw->direction_buttons->button(3));
    click(mw->fkey_manager->button(0));
    EXPECT_EQ(outgoing(), "");
}

TEST_F(MainWindowButtons, ThemeAndBackgroundSwitches)
{
    bars(1, 1, 1);
    tag("b1", "Look\nlook");
    vesk_command_button *b = mw->hint_buttons->button(0);
    QorinConfig::SetButtonTheme(2);
    EXPECT_EQ(current_button_theme, theme_buttons_red);
    vesk_bitmap shown(97, 26);
    b->repaint_dc(shown);
    EXPECT_EQ(rgb_at(shown, 50, 3), vesk_color(80, 0, 0));
    QorinConfig::SetButtonTheme(1);
    b->repaint_dc(shown);
    EXPECT_EQ(rgb_at(shown, 50, 3), vesk_color(0, 0, 80));

    const int builds = mw->background.builds;
    ASSERT_NE(mw->background.bitmap(), nullptr);
    const wxSize c = mw->GetClientSize();
    EXPECT_EQ(mw->background.width, background_extent(c.x, -1));
    mw->resize();
    EXPECT_EQ(mw->background.builds, builds);
    QorinConfig::SetBackgroundStyle(BG_STYLE_SOLID);
    QorinConfig::SetBackgroundColor(60);
    EXPECT_EQ(mw->background.builds, builds + 2);
    EXPECT_EQ(rgb_at(*mw->background.bitmap(), 5, 5), vesk_color(0, 32, 0));
}

// Every mouse event with the left button down inside the logo box (left and
// top edges in, right and bottom edges out) opens the web site again.
TEST_F(MainWindowButtons, LogoClickOpensTheWebSite)
{
    const std::string bin = root + "/bin", record = root + "/opened";
    mkdir(bin.c_str(), 0700);
    {
        FILE *f = fopen((bin + "/xdg-open").c_str(), "w");
        ASSERT_NE(f, nullptr);
        fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n", record.c_str());
        fclose(f);
        chmod((bin + "/xdg-open").c_str(), 0700);
    }
    const std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    mw->logo_box = wxRect(10, 20, 192, 52);
    struct row {
        wxEventType type;
        int x, y;
        bool left_down;
    } rows[] = {
        {wxEVT_LEFT_DOWN, 10, 20, true},   // the corner: in
        {wxEVT_MOTION, 201, 71, true},     // the last pixel: in, dragging
        {wxEVT_MOTION, 202, 50, true},     // right edge: out
        {wxEVT_MOTION, 50, 72, true},      // bottom edge: out
        {wxEVT_MOTION, 50, 50, false},     // no button held
    };
    for (const row &r : rows) {
        wxMouseEvent e(r.type);
        e.SetPosition(wxPoint(r.x, r.y));
        e.SetLeftDown(r.left_down);
        mw->mouse_event_handler(e);
    }
    std::string opened;
    const bool got = wait_until_file_lines(record, 2, &opened);
    setenv("PATH", saved_path.c_str(), 1);
    ASSERT_TRUE(got) << opened;
    const std::string url = std::string("http://") + global_web_host +
                            (global_web_port == 80 ? "" : ":" + std::to_string(global_web_port)) + "/?qorin\n";
    EXPECT_EQ(opened, url + url);
    EXPECT_NE(main_text().find("Opening the main Morvane web page in your browser..."), std::string::npos);
}
