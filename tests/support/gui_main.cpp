// Test main for tests that need the toolkit: starts wx once (a real GUI app,
// so memory DCs work; needs a display, the tests run under xvfb-run), turns
// toolkit assertions into test failures and sends log output to stderr, so a
// failing check never opens a modal dialog that would hang the run.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

static void gui_test_assert_handler(const wxString &file, int line, const wxString &func,
                                    const wxString &cond, const wxString &msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion failed in " << func.utf8_str() << ": " << cond.utf8_str() << " "
        << msg.utf8_str();
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    char *wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        fprintf(stderr, "cannot start the toolkit (is there a display? run under xvfb-run -a)\n");
        return 1;
    }
    wxSetAssertHandler(gui_test_assert_handler);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
