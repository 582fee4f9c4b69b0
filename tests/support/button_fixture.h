#ifndef BUTTON_FIXTURE_H
#define BUTTON_FIXTURE_H

// What the client-drawn buttons need around them in a pane test: a host that
// records what they ask of the main window, the click sound counted, a frame
// to sit in, and the theme put back afterwards.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "vesk_button_host.h"
#include "vesk_font.h"
#include "vesk_theme.h"

class recording_host : public vesk_button_host {
public:
    void button_command(const char *line, int echo) override
    {
        sent.push_back(std::string(line) + "|" + std::to_string(echo));
    }
    int button_logged_in() override { return logged_in; }
    void button_click_done() override { ++done; }
    std::vector<std::string> sent;
    int logged_in = 1;
    int done = 0;
};

class button_fixture : public ::testing::Test {
protected:
    explicit button_fixture(wxSize size = wxSize(400, 600)) : frame_size(size) {}

    void SetUp() override
    {
        create_global_fonts();
        reset_theme(1, 1);
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, frame_size);
        vesk_button_host::current = &host;
        vesk_button_click_sound = [this] { ++clicks_heard; };
    }
    void TearDown() override
    {
        vesk_button_host::current = nullptr;
        vesk_button_click_sound = nullptr;
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        reset_theme(1, 1);
    }

    wxSize frame_size;
    wxFrame *frame = nullptr;
    recording_host host;
    int clicks_heard = 0;
};

#endif
