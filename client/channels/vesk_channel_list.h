#ifndef VESK_CHANNEL_LIST_H
#define VESK_CHANNEL_LIST_H

#include <list>
#include <memory>
#include <string>
#include <vector>

// The channel window's bookkeeping without any window: the channels sorted by
// name, which one is current, the two pages, the divert target, the combined
// channel "(all)" and the unread marks. The pane keeps its tab button and
// display per channel in the channel's views object, which the list owns and
// destroys with the channel.
//
// Names are cut to 39 characters before anything else, so a longer name is
// shown and matched by its first 39. They sort byte-wise ("(all)" sorts
// before letters and digits).

enum { VESK_CHANNEL_NAME_MAX = 39 };

extern const char *const vesk_all_channel_name;  // "(all)"

// What a pane hangs on a channel; destroyed with the channel.
struct vesk_channel_views {
    virtual ~vesk_channel_views() = default;
};

struct vesk_channel {
    std::string name;
    int page = 0;
    bool notify = false;  // unread text
    bool combined = false;
    std::unique_ptr<vesk_channel_views> views;
};

class vesk_channel_list {
public:
    // The channel of that name (cut to 39), or null for a null name or none.
    vesk_channel *find(const char *name);
    // Finds or makes the channel; *created tells which. A new channel goes on
    // the page now shown and becomes current when there is none.
    vesk_channel *find_or_create(const char *name, bool combined, bool *created = nullptr);

    // "chdiv": "(all)" first (when missing), then the named channel becomes
    // the target. The channels made here are returned in *made, in order.
    vesk_channel *set_divert(const char *name, std::vector<vesk_channel *> *made = nullptr);
    void clear_divert() { divert = nullptr; }

    // Channel text arrived: the channels that receive it, the target first
    // and then "(all)"; both get the unread mark unless current. Empty when
    // there is no target or no "(all)" (the text is dropped).
    std::vector<vesk_channel *> receive_text();

    // A tab click: the channel becomes current and loses its mark.
    void switch_tab(const char *name);
    // Step 1 of showing: current is kept when it is on the page shown, else
    // the first channel of that page becomes current (none: unchanged).
    void pick_default();
    // A tab's own page button: the channel moves to the other page.
    void move_to_other_page(vesk_channel *channel);
    // The window's page button: page := 1 - page, current and remembered
    // exchanged, then the default of the new page picked.
    void page_flip();
    // Forgets every channel, the target, current, remembered and "(all)";
    // the page stays.
    void clear();

    int count_on_page(int p) const;
    std::vector<vesk_channel *> on_page(int p);
    const std::list<vesk_channel> &channels() const { return list; }
    std::list<vesk_channel> &channels() { return list; }

    vesk_channel *current = nullptr;
    vesk_channel *remembered = nullptr;
    vesk_channel *divert = nullptr;
    vesk_channel *all = nullptr;
    int page = 0;

private:
    std::list<vesk_channel> list;  // sorted; list nodes keep their addresses
};

// Geometry of the tab strip for a window rectangle of width w: th and tw are
// the height and width of "123456789012345678" in the large button font, n
// the number of channels on the page shown.
struct vesk_channel_tab_geometry {
    int tab_width;       // every tab (and the "(no channel)" tab)
    int tab_height;      // th + 4
    int page_button_x;   // relative to the window's x; y is 2
    int page_button_size;
    int display_y;       // relative to the window's y; displays are w x (h - display_y)
};
vesk_channel_tab_geometry channel_tab_geometry(int w, int tw, int th, int n);

#endif
