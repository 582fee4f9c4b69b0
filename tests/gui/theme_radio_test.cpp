// The colour groups of "&Themes" ("Button Colors", "Background Colors") show
// no mark for a theme code that is none of the nine: each group's extra radio
// item carries the mark and is never seen, and choosing it does nothing.
#include <gtest/gtest.h>

#include <string>

#include <wx/menu.h>

#include "hidden_menu_item.h"
#include "main_window_fixture.h"
#include "menu_tree.h"
#include "menus.h"

namespace {

class ThemeRadio : public main_window_fixture {
protected:
    std::string marks(int first)
    {
        std::string s;
        for (int i = 0; i < 9; i++)
            s += mw->menu_bar->FindItem(first + i)->IsChecked() ? '1' : '0';
        return s;
    }
    void choose(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mw);
        mw->ProcessWindowEvent(event);
    }
};

} // namespace

TEST_F(ThemeRadio, UnknownCodesLeaveTheGroupUnmarked)
{
    QorinConfig::set_ui(mw);
    wxMenuItem *button = mw->menus->unmarked_button_color;
    wxMenuItem *background = mw->menus->unmarked_background_color;
    ASSERT_NE(button, nullptr);
    ASSERT_NE(background, nullptr);

    // Never seen: the native widget is hidden (GTK's keyboard navigation
    // passes over hidden items), the label has no mnemonic, and the id is
    // outside every range the main window handles.
    for (wxMenuItem *hidden : {button, background}) {
        EXPECT_FALSE(menu_item_widget_visible(hidden));
        EXPECT_TRUE(hidden->IsRadio());
        EXPECT_EQ(hidden->GetItemLabel().Find('&'), wxNOT_FOUND);
        EXPECT_TRUE(hidden->GetId() < MENU_FIRST_ID || hidden->GetId() > 12463) << hidden->GetId();
    }
    for (int i = 0; i < 9; i++) {
        EXPECT_TRUE(menu_item_widget_visible(mw->menu_bar->FindItem(MENU_BUTTON_COLOR_FIRST + i)));
        EXPECT_TRUE(menu_item_widget_visible(mw->menu_bar->FindItem(MENU_BACKGROUND_COLOR_FIRST + i)));
    }
    // Each sits in its own group's menu, after the nine.
    wxMenu *sub = mw->menu_bar->FindItem(MENU_BUTTON_COLOR_FIRST)->GetMenu();
    EXPECT_EQ(sub->GetMenuItemCount(), 10u);
    EXPECT_EQ(sub->FindItemByPosition(9), button);

    // Defaults: Yellow (0) and Cyan (70).
    EXPECT_EQ(marks(MENU_BUTTON_COLOR_FIRST), "001000000");
    EXPECT_EQ(marks(MENU_BACKGROUND_COLOR_FIRST), "000001000");

    // Unknown codes: no mark among the nine, over and over.
    const struct {
        int button, background;
        const char *button_marks, *background_marks;
    } rows[] = {
        {5, 41, "000000000", "000000000"},
        {40, 41, "010000000", "000000000"},
        {7, 90, "000000000", "000000001"},
        {2, 3, "100000000", "000000000"},
        {-1, 1, "000000000", "000000100"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.button << " " << r.background);
        QorinConfig::SetButtonTheme(r.button);
        QorinConfig::SetBackgroundColor(r.background);
        EXPECT_EQ(marks(MENU_BUTTON_COLOR_FIRST), r.button_marks);
        EXPECT_EQ(marks(MENU_BACKGROUND_COLOR_FIRST), r.background_marks);
        EXPECT_FALSE(menu_item_widget_visible(button));
        EXPECT_FALSE(menu_item_widget_visible(background));
    }

    // The visible items still work from an unmarked group.
    QorinConfig::SetButtonTheme(5);
    choose(MENU_BUTTON_COLOR_FIRST + 4);  // Green
    EXPECT_EQ(QorinConfig::GetButtonTheme(), 60);
    EXPECT_EQ(marks(MENU_BUTTON_COLOR_FIRST), "000010000");
    EXPECT_FALSE(button->IsChecked());

    // Choosing a hidden item sends nothing and changes no setting.
    global_socket_fd = 1000;
    tag("login", "Tester");
    QorinConfig::SetButtonTheme(5);
    mw->main_display->clear_scrollback();
    socket_clear_all_queues();
    global_status_report_due = 0;
    choose(button->GetId());
    choose(background->GetId());
    EXPECT_EQ(QorinConfig::GetButtonTheme(), 5);
    EXPECT_EQ(QorinConfig::GetBackgroundColor(), 1);  // the login took over the unnamed configuration
    EXPECT_EQ(outgoing(), "");
    EXPECT_EQ(global_status_report_due, 0);
    EXPECT_EQ(main_text(), "");
    mw->logged_in = 0;
    global_socket_fd = -1;
}

// A character whose stored codes are none of the nine logs in: both colour
// groups lose their marks.
TEST_F(ThemeRadio, LoginWithUnknownStoredCodes)
{
    qorinconfig other;
    other.name = "Other";
    other.current_theme = 33;
    other.current_background_theme = 44;
    QorinConfig::add(&other);
    QorinConfig::set_ui(mw);
    tag("login", "Other");
    EXPECT_EQ(marks(MENU_BUTTON_COLOR_FIRST), "000000000");
    EXPECT_EQ(marks(MENU_BACKGROUND_COLOR_FIRST), "000000000");
    EXPECT_TRUE(mw->menus->unmarked_button_color->IsChecked());
    EXPECT_TRUE(mw->menus->unmarked_background_color->IsChecked());
    mw->logged_in = 0;
}
