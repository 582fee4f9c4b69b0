// Dragging a selection over a full text pane (984 x 600, 35 lines of 120
// coloured characters) on a shown window: each step moves the pointer one
// line further or back, and the pane repaints (drawing and blit).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <string>

#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_textctrl.h"

namespace {

struct drag_pane {
    wxFrame *frame;
    vesk_ansi_display *display;
    vesk_textctrl *store;

    drag_pane()
    {
        create_global_fonts();
        frame = new wxFrame(nullptr, wxID_ANY, "selection bench");
        display = new vesk_ansi_display(frame, wxID_ANY, "bench display");
        frame->SetSize(0, 0, 1040, 660);
        frame->Show();
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
        display->SetSize(0, 0, 984 + 4 + display->get_scrollbar_width(), 600 + 4);
        store = display->get_textctrl();
        static const char *const colours[] = {"\x1b[0m", "\x1b[1m\x1b[33m", "\x1b[36m", "\x1b[2m\x1b[31m"};
        std::string text;
        for (int i = 0; i < 60; i++) {
            for (int k = 0; k < 8; k++)
                text += std::string(colours[(i + k) % 4]) + "word" + std::to_string(k) + " of line " +
                        std::to_string(1000 + i);
            text += "\x1b[0m\n";
        }
        display->display_socket_data(text.data(), static_cast<int>(text.size()));
        store->repaint();
        mouse(wxEVT_LEFT_DOWN, 10, 5);
    }
    ~drag_pane()
    {
        mouse(wxEVT_LEFT_UP, 10, 5);
        delete frame;
    }
    void mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = type != wxEVT_LEFT_UP;
        e.SetEventObject(store);
        store->GetEventHandler()->ProcessEvent(e);
    }
    // The pointer's row for step i: down the pane and back up.
    int row(long i)
    {
        int lines = 35, k = static_cast<int>(i % (2 * lines));
        return 8 + 17 * (k < lines ? k : 2 * lines - 1 - k);
    }
};

} // namespace

// The repaint after each move (the move itself, with its copy to the
// clipboard, not timed).
static void BM_selection_drag_repaint(benchmark::State &state)
{
    drag_pane p;
    long i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.mouse(wxEVT_MOTION, 900, p.row(i++));
        state.ResumeTiming();
        p.store->repaint();
    }
}
BENCHMARK(BM_selection_drag_repaint)->Unit(benchmark::kMicrosecond);

// A whole drag step: the motion event (selection, copy to the clipboard)
// and the repaint.
static void BM_selection_drag_step(benchmark::State &state)
{
    drag_pane p;
    long i = 0;
    for (auto _ : state) {
        p.mouse(wxEVT_MOTION, 900, p.row(i++));
        p.store->repaint();
    }
}
BENCHMARK(BM_selection_drag_step)->Unit(benchmark::kMicrosecond);
