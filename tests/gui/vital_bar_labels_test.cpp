// The vital bars' labels in the four-item row (health, mana, movement and
// experience, no enemy) at widths that choose each label set in turn: every
// label sits right after its bar, at bar x + bar width + 1 on the text row,
// with the bar widths and positions the layout rule gives for the measured
// label widths.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "pixel_helpers.h"
#include "qorinconfig.h"
#include "vesk_font.h"
#include "vesk_status_display.h"
#include "vesk_status_host.h"

namespace {

class quiet_host : public vesk_status_host {
public:
    int scrolling_locked() override { return 0; }
    void unlock_scrolling() override {}
    void give_focus_back(wxWindow *) override {}
    vesk_color theme_frame_colour() override { return vesk_color(192, 192, 0); }
};

class VitalBarLabels : public testing::Test {
protected:
    wxFrame *frame = nullptr;
    quiet_host host;
    vesk_status_values values;
    vesk_font *saved_large_font = nullptr;

    void SetUp() override
    {
        create_global_fonts();
        static vesk_font *standard = new vesk_font(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
        saved_large_font = global_button_large_font;
        global_button_large_font = standard;
        QorinConfig::set_ui(nullptr);
        QorinConfig::reset();
        QorinConfig::UseConfig("");
        frame = new wxFrame(nullptr, wxID_ANY, "vital bars", wxDefaultPosition, wxSize(1000, 100));
    }
    void TearDown() override
    {
        frame->Destroy();
        QorinConfig::reset();
        global_button_large_font = saved_large_font;
    }
    static int width_of(const char *text)
    {
        int w = 0, h = 0;
        global_button_large_font->GetTextSize(text, &w, &h);
        return w;
    }
    static int height_of(const char *text)
    {
        int w = 0, h = 0;
        global_button_large_font->GetTextSize(text, &w, &h);
        return h;
    }
};

TEST_F(VitalBarLabels, EachLabelFollowsItsBarInTheFourItemRow)
{
    // The label sets the layout measures, and the texts shown with
    // hp 50/200, mana 30/90, move 80/100 and experience 99.5 %.
    const char *const measured[3][4] = {
        {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL "},
        {" hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL"},
        {" hp:0000  ", " mn:0000  ", " mv:0000  ", " xp: FULL"},
    };
    const char *const shown[3][4] = {
        {" hp:  50/200", " mana:  30/90", " move:  80/100", " exp: 99%"},
        {" hp:  50/200", " mn:  30/90", " mv:  80/100", " xp: 99%"},
        {" hp:  50", " mn:  30", " mv:  80", " xp: 99%"},
    };
    const int H = 21;
    std::set<int> modes_seen;
    for (int W : {900, 800, 600, 400}) {
        SCOPED_TRACE(W);
        // The layout rule: the first label set whose bars stay wider than a
        // tenth of the pane; else bars only.
        int mode = 3, bw = 0, th = 0, x[4];
        for (int m = 0; m < 3 && mode == 3; ++m) {
            int sum = 0;
            for (const char *label : measured[m])
                sum += width_of(label);
            const int w = (W - sum - 20) / 4;
            if (w > W / 10) {
                mode = m;
                bw = w;
                th = height_of(measured[m][3]);
                x[0] = 10;
                for (int i = 1; i < 4; ++i)
                    x[i] = x[i - 1] + bw + width_of(measured[m][i - 1]);
            }
        }
        if (mode == 3) {
            bw = std::max((W - 50) / 4, 15);
            for (int i = 0; i < 4; ++i)
                x[i] = 10 + i * (bw + 10);
        }
        modes_seen.insert(mode);
        const int text_y = (H - th) / 2, bar_y = H / 4, bar_h = H / 2;

        values.reset();
        values.hp_enabled = values.exp_enabled = 1;
        values.enemy_enabled = 0;
        values.hp = 50, values.hp_max = 200, values.mana = 30, values.mana_max = 90, values.move = 80,
        values.move_max = 100;
        values.exp_values[0] = 995;
        auto *pane = new vesk_status_display(frame, wxID_ANY, "vital bars", &values, &host);
        pane->border_flags = 0;
        pane->SetSize(0, 0, W, H);
        pane->change_theme();
        pane->repaint_dc(pane->back_buffer());
        const vesk_bitmap &got = pane->back_buffer();
        EXPECT_EQ(pane->text_mode, mode);

        // Every bar's left cap: white from the row above the bar to the row below it.
        for (int i = 0; i < 4; ++i)
            for (int y = bar_y - 1; y <= bar_y + bar_h; ++y)
                EXPECT_EQ(rgb_at(got, x[i] - 1, y), vesk_WHITE) << "bar " << i << " row " << y;

        // The labels, white on black from (bar x + bar width + 1, text row) up
        // to the next bar's cap (or the pane's edge).
        vesk_bitmap want(W, H);
        want.Clear(vesk_BLACK);
        if (mode < 3)
            for (int i = 0; i < 4; ++i)
                want.RenderTextTransparent(*global_button_large_font, shown[mode][i], x[i] + bw + 1, text_y, vesk_WHITE);
        int mismatches = 0;
        for (int i = 0; i < 4; ++i) {
            const int from = x[i] + bw + 1, to = i < 3 ? x[i + 1] - 2 : W - 1;
            for (int y = 0; y < H; ++y)
                for (int px = from; px <= to; ++px)
                    if (rgb_at(got, px, y) != rgb_at(want, px, y) && ++mismatches <= 3)
                        ADD_FAILURE() << "label " << i << " pixel (" << px << ", " << y << ") is "
                                      << testing::PrintToString(rgb_at(got, px, y)) << ", want "
                                      << testing::PrintToString(rgb_at(want, px, y));
        }
        EXPECT_EQ(mismatches, 0);
        pane->Destroy();
    }
    // The widths above reach every label set and the bars-only fallback.
    EXPECT_EQ(modes_seen, (std::set<int>{0, 1, 2, 3}));
}

} // namespace
