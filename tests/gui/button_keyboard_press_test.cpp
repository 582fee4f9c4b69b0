// A client-drawn button pressed from the keyboard (the screen reader's Space
// or Enter on a button that has the keyboard) does what a left click does:
// the same click event and sound, the same command sent, the same state
// afterwards; a disabled button ignores both.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

#include "button_fixture.h"
#include "vesk_button.h"
#include "vesk_button_host.h"
#include "vesk_command_button.h"
#include "vesk_fkey_button.h"
#include "vesk_font.h"
#include "vesk_theme.h"

namespace {

class ButtonKeyboardPress : public button_fixture {
protected:
    ButtonKeyboardPress() : button_fixture(wxSize(400, 300)) {}

    static void left_click(vesk_image_button *b)
    {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.SetEventObject(b);
            b->mouse_event_handler(e);
        }
    }
};

struct outcome {
    std::vector<std::string> sent;
    int done, clicks, state;
    bool operator==(const outcome &o) const
    {
        return sent == o.sent && done == o.done && clicks == o.clicks && state == o.state;
    }
};

} // namespace

// Each kind of button, enabled and disabled: a click and a keyboard press
// give the same commands, hand-backs, sounds and state.
TEST_F(ButtonKeyboardPress, DoesWhatAClickDoes)
{
    struct row {
        const char *name;
        std::function<vesk_image_button *(wxWindow *)> make;
        int enabled;
    };
    const std::vector<row> rows = {
        {"hint button", [](wxWindow *p) { return new vesk_command_button(p, wxID_ANY, "Look", "look"); }, 1},
        {"disabled hint button", [](wxWindow *p) { return new vesk_command_button(p, wxID_ANY, "Look", "look"); },
         0},
        {"function key", [](wxWindow *p) {
             auto *b = new vesk_fkey_button(p, wxID_ANY, 2);
             b->setup("kick rat", nullptr, 1);
             return b;
         }, 1},
        {"toggle button", [](wxWindow *p) { return new vesk_button(p, wxID_ANY, "who", 1); }, 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        outcome by[2];
        for (int keyboard = 0; keyboard < 2; keyboard++) {
            host.sent.clear();
            host.done = 0;
            clicks_heard = 0;
            vesk_image_button *b = r.make(frame);
            b->SetSize(0, 0, 60, 26);
            b->set_enabled(r.enabled);
            int posted = 0;
            b->Bind(wxEVT_BUTTON, [&posted](wxCommandEvent &e) {
                ++posted;
                e.Skip();
            });
            if (keyboard)
                b->press();
            else
                left_click(b);
            wxTheApp->ProcessPendingEvents();
            by[keyboard] = outcome{host.sent, host.done, clicks_heard, b->get_button_state()};
            EXPECT_EQ(posted, r.enabled ? 1 : 0);
            b->Destroy();
        }
        EXPECT_TRUE(by[0] == by[1]) << "click: " << by[0].sent.size() << " sent, state " << by[0].state
                                    << "; keyboard: " << by[1].sent.size() << " sent, state " << by[1].state;
    }
}

// The numbers themselves, so the comparison above cannot pass on two
// presses that both do nothing.
TEST_F(ButtonKeyboardPress, SendsAndToggles)
{
    auto *look = new vesk_command_button(frame, wxID_ANY, "Look", "look");
    look->SetSize(0, 0, 60, 26);
    look->set_enabled(1);
    look->press();
    auto *fkey = new vesk_fkey_button(frame, wxID_ANY, 2);
    fkey->setup("kick rat", nullptr, 1);
    fkey->set_enable(1);  // the bar on (at the login)
    fkey->press();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(host.sent, (std::vector<std::string>{"look|1", "f02|0"}));
    EXPECT_EQ(host.done, 2);
    EXPECT_EQ(clicks_heard, 2);
    EXPECT_EQ(look->get_button_state(), 0);

    auto *who = new vesk_button(frame, wxID_ANY, "who", 1);
    who->press();
    EXPECT_EQ(who->get_button_state(), 1);
    who->press();
    EXPECT_EQ(who->get_button_state(), 0);
}
