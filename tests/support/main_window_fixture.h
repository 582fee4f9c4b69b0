// A real main window on a temporary HOME and XDG_CONFIG_HOME, with the
// unnamed default configuration current and nothing connected. Its timers
// never fire in these tests (no event loop runs), so nothing connects
// anywhere; sounds are off, so no audio device is opened either (tests that
// want sound switch the flag on). feed() hands bytes to the window as one read from the socket.
#ifndef MAIN_WINDOW_FIXTURE_H
#define MAIN_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "main.h"
#include "qorinconfig.h"
#include "socket.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_font.h"
#include "vesk_main_window.h"
#include "vote.h"

#include "temp_home.h"

class main_window_fixture : public ::testing::Test {
protected:
    std::unique_ptr<temp_home> folder;
    std::string root;
    vesk_mw *mw = nullptr;

    void SetUp() override
    {
        folder.reset(new temp_home("main_window_test"));
        ASSERT_TRUE(folder->ok());
        root = folder->root;
        if (!global_font)
            create_global_fonts();
        QorinConfig::set_ui(nullptr);
        QorinConfig::reset();
        free(global_config_directory_path);
        global_config_directory_path = nullptr;
        QorinConfig::UseConfig("");  // the unnamed default, as after a first start
        QorinConfig::SetSystemAudio(0);
        global_status_report_due = 0;
        clear_votes();
        socket_clear_all_queues();
        global_socket_fd = -1;
        mw = new vesk_mw("Morvane", wxDefaultPosition, wxSize(984, 728));
    }

    void TearDown() override
    {
        delete mw;
        global_socket_fd = -1;
        socket_clear_all_queues();
        QorinConfig::set_ui(nullptr);
        QorinConfig::reset();
        clear_votes();
        global_status_report_due = 0;
        folder.reset();
    }

    static void clear_votes()
    {
        for (auto &v : voting_urls) {
            free_string(&v.name);
            free_string(&v.url);
        }
    }

    // Feeds bytes as one read from the socket.
    void feed(const std::string &bytes) { mw->process_socket_data(bytes.data(), (int)bytes.size()); }
    void tag(const std::string &name, const std::string &payload)
    {
        feed(";s" + name + ";" + payload + ";e" + name + ";");
    }
    void bare(const std::string &name) { feed(";t" + name + ";"); }

    // Everything the display holds, as plain text.
    static std::string text_of(vesk_ansi_display *d)
    {
        std::string s;
        for (const vesk_textctrl_chunk *c = d->get_textctrl()->get_raw_chunks(); c; c = c->next)
            s += c->text;
        return s;
    }
    std::string main_text() { return text_of(mw->main_display); }
    static std::string outgoing() { return std::string(socket_write_buffer, (size_t)socket_write_offset); }
};

#endif
