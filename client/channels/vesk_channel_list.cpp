/*
 * Keeps the channels in one name-sorted list and hands out plain pointers to its nodes, which stay
 * valid until clear() because nothing else here erases a node. set_divert() fixes the target and
 * "(all)", and receive_text() then picks the receivers from those two pointers and marks them
 * unread. A page flip ends in pick_default(), which moves current to the page shown if that page
 * has a channel.
 */
#include "vesk_channel_list.h"

#include <algorithm>

const char *const vesk_all_channel_name = "(all)";

namespace {

std::string cut_name(const char *name)
{
    std::string s(name);
    if (s.size() > VESK_CHANNEL_NAME_MAX)
        s.resize(VESK_CHANNEL_NAME_MAX);
    return s;
}

} // namespace

vesk_channel *vesk_channel_list::find(const char *name)
{
    if (!name)
        return nullptr;
    std::string key = cut_name(name);
    for (vesk_channel &c : list)
        if (c.name == key)
            return &c;
    return nullptr;
}

vesk_channel *vesk_channel_list::find_or_create(const char *name, bool combined, bool *created)
{
    if (created)
        *created = false;
    if (!name)
        return nullptr;
    if (vesk_channel *c = find(name))
        return c;
    std::string key = cut_name(name);
    // Finds the first name not below the key, and the new node goes in front of it: with "(all)",
    // "chat" and "tell" listed, "gossip" lands before "tell". Without such a name the position is
    // the end.
    auto at = std::find_if(list.begin(), list.end(), [&](const vesk_channel &c) { return !(c.name < key); });
    auto it = list.emplace(at);
    it->name = key;
    it->page = page;
    it->combined = combined;
    if (!current)
        current = &*it;
    if (created)
        *created = true;
    return &*it;
}

vesk_channel *vesk_channel_list::set_divert(const char *name, std::vector<vesk_channel *> *made)
{
    bool created = false;
    if (!all) {
        all = find_or_create(vesk_all_channel_name, true, &created);
        if (created && made)
            made->push_back(all);
    }
    vesk_channel *c = find_or_create(name, false, &created);
    if (created && made)
        made->push_back(c);
    // A null name gives a null target here, so receive_text() drops text until the next divert.
    divert = c;
    return c;
}

std::vector<vesk_channel *> vesk_channel_list::receive_text()
{
    std::vector<vesk_channel *> out;
    if (!divert || !all)
        return out;
    out.push_back(divert);
    // A divert to "(all)" itself makes both pointers equal; the test keeps the text from being
    // delivered twice.
    if (all != divert)
        out.push_back(all);
    for (vesk_channel *c : out)
        if (c != current)
            c->notify = true;
    return out;
}

void vesk_channel_list::switch_tab(const char *name)
{
    vesk_channel *c = find(name);
    if (!c)
        return;
    current = c;
    c->notify = false;
}

void vesk_channel_list::pick_default()
{
    if (current && current->page == page)
        return;
    for (vesk_channel &c : list)
        if (c.page == page) {
            current = &c;
            return;
        }
}

void vesk_channel_list::move_to_other_page(vesk_channel *channel)
{
    if (channel)
        channel->page = 1 - channel->page;
}

void vesk_channel_list::page_flip()
{
    page = 1 - page;
    // remembered may be null or may have moved to the other page since; pick_default() catches
    // both by testing the page again.
    std::swap(current, remembered);
    pick_default();
}

void vesk_channel_list::clear()
{
    current = remembered = divert = all = nullptr;
    list.clear();
}

int vesk_channel_list::count_on_page(int p) const
{
    return (int)std::count_if(list.begin(), list.end(), [p](const vesk_channel &c) { return c.page == p; });
}

std::vector<vesk_channel *> vesk_channel_list::on_page(int p)
{
    std::vector<vesk_channel *> out;
    for (vesk_channel &c : list)
        if (c.page == p)
            out.push_back(&c);
    return out;
}

// Example: w 400, tw 120, th 12 and n 3 give b = 383, the page button at 385 and a tab width of
// min(132, 383 / 3 - 2) = 125. Three tabs with their gaps of 2 take 381, which fits in b. An n of
// 0 counts as 1 to avoid dividing by zero.
vesk_channel_tab_geometry channel_tab_geometry(int w, int tw, int th, int n)
{
    vesk_channel_tab_geometry g;
    n = std::max(n, 1);
    g.tab_height = th + 4;
    int b = w - th - 5;
    if (b <= 0)
        b = 1;
    g.page_button_x = b + 2;
    g.page_button_size = th;
    g.tab_width = std::max(std::min(tw + th, b / n - 2), 1);
    g.display_y = g.tab_height + 1;
    return g;
}
