// "&Connect" in the File menu connects to the default port, also after the
// player reconnected to another port with "connect PORT": the port typed
// once is not remembered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "loopback_listener.h"
#include "main_window_fixture.h"
#include "menu_tree.h"

namespace {

class MenuConnectPort : public main_window_fixture {
protected:
    char saved_address[CONNECT_ADDRESS_SIZE];
    int saved_port = 0;

    void SetUp() override
    {
        main_window_fixture::SetUp();
        strcpy(saved_address, connect_address);
        saved_port = connect_port;
        strcpy(connect_address, "127.0.0.1");
    }
    void TearDown() override
    {
        if (global_socket_fd != -1)
            socket_close(global_socket_fd);
        strcpy(connect_address, saved_address);
        connect_port = saved_port;
        main_window_fixture::TearDown();
    }
    void choose(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mw);
        mw->ProcessWindowEvent(event);
    }
};

TEST_F(MenuConnectPort, MenuConnectUsesTheDefaultPortAfterConnectToAnother)
{
    loopback_listener default_site, other_site;
    connect_port = default_site.port;
    ASSERT_EQ(global_socket_fd, -1);

    // Disconnected: "connect PORT" goes to that port.
    mw->handle_async_control_command(("connect " + std::to_string(other_site.port)).c_str(), 1);
    ASSERT_NE(global_socket_fd, -1);
    EXPECT_TRUE(other_site.accept_peer(3000));
    EXPECT_FALSE(default_site.accept_peer(50));

    mw->handle_async_control_command("//disconnect", 0);
    ASSERT_EQ(global_socket_fd, -1);

    // The menu's Connect: the default port, not the one used last.
    choose(MENU_CONNECT);
    ASSERT_NE(global_socket_fd, -1);
    EXPECT_TRUE(default_site.accept_peer(3000));
    EXPECT_FALSE(other_site.accept_peer(50));

    // Connected: the menu only says so, and connects nowhere.
    mw->main_display->clear_scrollback();
    choose(MENU_CONNECT);
    EXPECT_NE(main_text().find("You are already connected to the server.\n"), std::string::npos) << main_text();
    EXPECT_FALSE(default_site.accept_peer(50));
    EXPECT_FALSE(other_site.accept_peer(50));
}

} // namespace
