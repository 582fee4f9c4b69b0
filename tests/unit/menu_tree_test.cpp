// The menu bar as data: ids, labels and kinds, and the lookup tables the
// handlers use.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "menu_tree.h"

namespace {

// The '&' before a letter is part of the stored title and is compared with it.
std::vector<std::string> titles()
{
    size_t count = 0;
    const vesk_menu_def *menus = menu_bar_table(&count);
    std::vector<std::string> t;
    for (size_t i = 0; i < count; i++)
        t.push_back(menus[i].title);
    return t;
}

// Every item as "id label kind", menus separated by their titles.
std::map<int, std::string> labels_by_id()
{
    // Keeps only the label, keyed by id. Entries with id 0 are skipped, and where an id occurs
    // twice the later label replaces the earlier one.
    size_t count = 0;
    const vesk_menu_def *menus = menu_bar_table(&count);
    std::map<int, std::string> out;
    for (size_t m = 0; m < count; m++)
        for (size_t i = 0; i < menus[m].count; i++)
            if (menus[m].items[i].id)
                out[menus[m].items[i].id] = menus[m].items[i].label;
    return out;
}

TEST(MenuTree, MenusLeftToRight)
{
    EXPECT_EQ(titles(), (std::vector<std::string>{"&File", "&Preferences", "&Themes", "&Windows", "&Maps",
                                                  "Online &Info", "&Help"}));
}

TEST(MenuTree, NoLabelCarriesAnAcceleratorAndSubmenusClose)
{
    size_t count = 0;
    const vesk_menu_def *menus = menu_bar_table(&count);
    for (size_t m = 0; m < count; m++) {
        // Counts open submenus, and may only be 0 or 1. The checks below compare the value before
        // a submenu opens and after one ends, so a submenu within a submenu fails, and so does an
        // end without a start.
        int depth = 0;
        for (size_t i = 0; i < menus[m].count; i++) {
            const vesk_menu_item_def &item = menus[m].items[i];
            // Separators and end marks pass through here as well, so their labels must be real
            // strings and not null.
            EXPECT_EQ(strchr(item.label, '\t'), nullptr) << item.label;
            if (item.kind == MENU_ITEM_SUBMENU) {
                EXPECT_EQ(depth++, 0) << item.label;
            }
            if (item.kind == MENU_ITEM_END) {
                EXPECT_EQ(--depth, 0);
            }
            // Separators, submenu titles and end marks must have id 0, which the lookups in this
            // file treat as no item. Anything else needs an id in the range checked below.
            const bool needs_id = item.kind != MENU_ITEM_SEPARATOR && item.kind != MENU_ITEM_SUBMENU &&
                                  item.kind != MENU_ITEM_END;
            EXPECT_EQ(item.id != 0, needs_id) << item.label;
            if (needs_id) {
                EXPECT_GE(item.id, 12345);
                EXPECT_LE(item.id, 12463);
            }
        }
        // Catches a submenu that is still open when the menu's items run out.
        EXPECT_EQ(depth, 0) << menus[m].title;
    }
}

// Ids appear once, except the maps page: in "&Maps" and in "Online &Info".
TEST(MenuTree, IdsAreUniqueButTheMapsPage)
{
    size_t count = 0;
    const vesk_menu_def *menus = menu_bar_table(&count);
    // A multiset keeps repeated ids, so count() can tell one use from two.
    std::multiset<int> ids;
    for (size_t m = 0; m < count; m++)
        for (size_t i = 0; i < menus[m].count; i++)
            if (menus[m].items[i].id)
                ids.insert(menus[m].items[i].id);
    for (int id : ids)
        EXPECT_EQ(ids.count(id), id == 12424 ? 2u : 1u) << id;
    // 12345..12435 less the three the tree leaves out (12422, 12428 unused; 12424 twice),
    // plus "Not Connected".
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 90u);
}

TEST(MenuTree, SomeLabels)
{
    auto l = labels_by_id();
    const std::pair<int, const char *> expected[] = {
        {12345, "&Connect"},         {12349, "C&lear Scrollback"}, {12348, "E&xit"},
        {12366, "D&uplicate Channel Sends in Main Window"},          {12376, "Enable Sounds"},
        {12401, "Default Color/Background"},                         {12405, "Bright Font Colors"},
        {12407, "Smaller Font"},     {12409, "Change &Button Font"}, {12462, "Not Connected"},
        {12416, "Decrease Map Size"}, {12432, "F.A.&Q."},            {12435, "&Check for Updates"},
        {12363, "Horizontal"},       {12364, "Vertical"},            {12395, "Grey"},
        {12378, "Red"},              {12400, "Bubbles"},
    };
    // operator[] gives an empty string for an id that is not in the tree, so a lost item shows up
    // as a wrong label.
    for (auto &e : expected)
        EXPECT_EQ(l[e.first], e.second) << e.first;
}

// The codes have gaps and do not follow the menu's order, so position and code must be translated
// both ways: position 3 is code 50, and code 50 is position 3. A new theme has to be added to this
// list and to the loop's count.
TEST(MenuTree, ThemeCodesInMenuOrder)
{
    const int codes[] = {2, 40, 0, 50, 60, 70, 1, 80, 90};
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(theme_code_at(i), codes[i]);
        EXPECT_EQ(theme_code_position(codes[i]), i);
    }
    // 3 is a valid position but not a code, so it catches a mix-up of the two.
    for (int bad : {-1, 3, 10, 55, 100})
        EXPECT_EQ(theme_code_position(bad), -1) << bad;
    EXPECT_EQ(theme_code_at(9), -1);
}

TEST(MenuTree, FontColorsAndGroupDisplay)
{
    // Items Default, ZMud, GMud, Bright; settings 0 default, 1 bright, 2 ZMud, 3 GMud.
    const int settings[] = {0, 2, 3, 1};
    // The menu's order is not that of the settings: Bright is the last item, at position 3, but
    // its setting is 1.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(font_colors_at(i), settings[i]);
        EXPECT_EQ(font_colors_position(settings[i]), i);
    }
    EXPECT_EQ(font_colors_position(4), -1);
    // The name is looked up by setting and not by position. An unknown setting is named "default",
    // whereas font_colors_position answers -1.
    EXPECT_STREQ(font_colors_name(0), "default");
    EXPECT_STREQ(font_colors_name(1), "bright");
    EXPECT_STREQ(font_colors_name(2), "ZMud-style");
    EXPECT_STREQ(font_colors_name(3), "GMud-style");
    EXPECT_STREQ(font_colors_name(7), "default");

    // The ids run against the settings: 1 is 12364 (Vertical) and 2 is 12363 (Horizontal), so an
    // id cannot be had by adding the setting to a base. An unknown setting gives 0, which no item
    // uses; the way back answers -1 instead, because 0 is a valid setting.
    EXPECT_EQ(group_display_item_id(0), 12362);
    EXPECT_EQ(group_display_item_id(1), 12364);
    EXPECT_EQ(group_display_item_id(2), 12363);
    EXPECT_EQ(group_display_item_id(3), 0);
    for (int s = 0; s < 3; s++)
        EXPECT_EQ(group_display_setting_of(group_display_item_id(s)), s);
    EXPECT_EQ(group_display_setting_of(12350), -1);
}

// Port 80 is left out of the address and any other port in the table is written after the host.
// The "?qorin" ending belongs to some links only, so it is spelled out row by row.
TEST(MenuTree, WebLinkAddresses)
{
    struct row {
        int id;
        const char *host;
        int port;
        const char *address;
    };
    const row rows[] = {
        {12420, "www.example.net", 80, "http://www.example.net/?qorin"},
        {12421, "www.example.net", 80, "http://www.example.net/forum"},
        {12424, "127.0.0.1", 8123, "http://127.0.0.1:8123/maps?qorin"},
        {12427, "w", 80, "http://w/quests?qorin"},
        {12423, "info", 8080, "http://info:8080/help"},
        {12426, "info", 8080, "http://info:8080/spells"},
        {12425, "info", 8080, "http://info:8080/shops"},
        {12429, "info", 8080, "http://info:8080/rules"},
        {12430, "info", 8080, "http://info:8080/commands"},
        {12431, "info", 8080, "http://info:8080/socials"},
        {12432, "info", 8080, "http://info:8080/faq"},
        {12433, "info", 8080, "http://info:8080/changes"},
    };
    for (const row &r : rows) {
        const vesk_web_link *link = web_link_for_id(r.id);
        // Must be fatal, because the link is dereferenced just below.
        ASSERT_NE(link, nullptr) << r.id;
        char out[200];
        web_link_address(*link, r.host, r.port, out, sizeof out);
        EXPECT_STREQ(out, r.address);
    }
    // The flag differs between links, and the rows above pair the flagged 12423 with the host
    // "info" and the unflagged 12424 with another.
    EXPECT_TRUE(web_link_for_id(12423)->info_server);
    EXPECT_FALSE(web_link_for_id(12424)->info_server);
    EXPECT_STREQ(web_link_for_id(12433)->message, "\nOpening the Morvane Changelog in your web browser...");
    // 12345 is a real menu item, but not one that opens a page.
    EXPECT_EQ(web_link_for_id(12345), nullptr);

    // A host too long for the buffer is cut, never overrun.
    char small[16];
    web_link_address(*web_link_for_id(12420), "a-very-long-host-name", 80, small, sizeof small);
    EXPECT_EQ(strlen(small), sizeof small - 1);
}

} // namespace
