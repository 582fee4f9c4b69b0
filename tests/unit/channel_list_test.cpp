#include <gtest/gtest.h>

#include <string>

#include "vesk_channel_list.h"

namespace {

std::string names(const vesk_channel_list &list)
{
    std::string out;
    for (const vesk_channel &c : list.channels())
        out += (out.empty() ? "" : " ") + c.name + (c.page ? "@1" : "");
    return out;
}

std::string marks(const vesk_channel_list &list)
{
    std::string out;
    for (const vesk_channel &c : list.channels())
        if (c.notify)
            out += (out.empty() ? "" : " ") + c.name;
    return out;
}

} // namespace

TEST(ChannelList, FirstChdivCreatesAllFirstAndItBecomesCurrent)
{
    vesk_channel_list list;
    std::vector<vesk_channel *> made;
    vesk_channel *gossip = list.set_divert("gossip", &made);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->name, "(all)");
    EXPECT_EQ(made[1], gossip);
    EXPECT_EQ(list.current, list.all);
    EXPECT_EQ(list.divert, gossip);
    list.set_divert("Auction");
    list.set_divert("123");
    list.set_divert("say");
    EXPECT_EQ(names(list), "(all) 123 Auction gossip say");
    made.clear();
    list.set_divert("gossip", &made);  // a second chdiv only retargets
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(list.channels().size(), 5u);
}

TEST(ChannelList, NotificationRules)
{
    vesk_channel_list list;
    list.set_divert("say");
    // "(all)" is current: only the target is marked.
    EXPECT_EQ(list.receive_text().size(), 2u);
    EXPECT_EQ(marks(list), "say");
    list.switch_tab("say");
    EXPECT_EQ(marks(list), "");
    // "say" is current: only "(all)" is marked.
    list.receive_text();
    EXPECT_EQ(marks(list), "(all)");
    list.set_divert("tell");
    list.receive_text();
    EXPECT_EQ(marks(list), "(all) tell");
    // Clicking a tab clears only that tab's mark.
    list.switch_tab("tell");
    EXPECT_EQ(marks(list), "(all)");
    list.clear_divert();
    EXPECT_TRUE(list.receive_text().empty());
}

TEST(ChannelList, FiftyCharacterNamesAreMatchedByTheirFirst39)
{
    vesk_channel_list list;
    const std::string name50(50, 'q');
    vesk_channel *a = list.set_divert(name50.c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, std::string(39, 'q'));
    EXPECT_EQ(list.set_divert((std::string(39, 'q') + "different").c_str()), a);
    EXPECT_EQ(list.find(std::string(39, 'q').c_str()), a);
    EXPECT_EQ(list.channels().size(), 2u);
    EXPECT_EQ(list.find(nullptr), nullptr);
    EXPECT_EQ(list.find_or_create(nullptr, false), nullptr);
}

TEST(ChannelList, ClearDuringADiversionDropsTextUntilTheNextChdiv)
{
    vesk_channel_list list;
    list.page = 1;
    list.set_divert("say");
    list.clear();
    EXPECT_TRUE(list.receive_text().empty());
    EXPECT_EQ(list.channels().size(), 0u);
    EXPECT_EQ(list.current, nullptr);
    EXPECT_EQ(list.page, 1);  // the page stays
    list.set_divert("say");
    EXPECT_EQ(list.receive_text().size(), 2u);
}

TEST(ChannelList, PageMovesAndFlips)
{
    vesk_channel_list list;
    list.set_divert("gossip");
    list.set_divert("say");
    // Moving the current tab away makes the first remaining tab current.
    list.move_to_other_page(list.current);
    list.pick_default();
    EXPECT_EQ(names(list), "(all)@1 gossip say");
    EXPECT_EQ(list.current->name, "gossip");
    EXPECT_EQ(list.count_on_page(0), 2);
    // Flipping shows it again, as current; flipping back restores gossip.
    list.page_flip();
    EXPECT_EQ(list.page, 1);
    EXPECT_EQ(list.current->name, "(all)");
    EXPECT_EQ(list.remembered->name, "gossip");
    list.page_flip();
    EXPECT_EQ(list.current->name, "gossip");
    // New channels go on the page shown.
    list.page_flip();
    list.set_divert("tell");
    EXPECT_EQ(names(list), "(all)@1 gossip say tell@1");
    // An empty page keeps current as it was.
    vesk_channel_list empty;
    empty.page_flip();
    EXPECT_EQ(empty.current, nullptr);
}

TEST(ChannelList, TabGeometry)
{
    struct {
        int w, tw, th, n, tab_width, tab_height, page_x;
    } cases[] = {
        {800, 144, 17, 2, 161, 21, 780},   // wide: text width plus height
        {800, 144, 17, 10, 75, 21, 780},   // (778 / 10) - 2
        {800, 144, 17, 0, 161, 21, 780},   // n at least 1
        {800, 144, 17, 2000, 1, 21, 780},  // down to one pixel
        {10, 144, 17, 1, 1, 21, 3},        // b = 1 when not positive
    };
    for (const auto &c : cases) {
        vesk_channel_tab_geometry g = channel_tab_geometry(c.w, c.tw, c.th, c.n);
        EXPECT_EQ(g.tab_width, c.tab_width) << c.w << " " << c.n;
        EXPECT_EQ(g.tab_height, c.tab_height);
        EXPECT_EQ(g.page_button_x, c.page_x);
        EXPECT_EQ(g.display_y, c.tab_height + 1);
    }
}
