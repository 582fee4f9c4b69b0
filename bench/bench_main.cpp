// Benchmark main: starts the toolkit once (a real GUI app, so memory DCs and
// windows work; needs a display, run under xvfb-run -a), then runs every
// benchmark registered by the bench/*.cpp files. Toolkit assertions and log
// output go to stderr instead of modal dialogs.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

static void bench_assert_handler(const wxString &file, int line, const wxString &func, const wxString &cond,
                                 const wxString &msg)
{
    fprintf(stderr, "wx assertion failed at %s:%d in %s: %s %s\n", static_cast<const char *>(file.utf8_str()), line,
            static_cast<const char *>(func.utf8_str()), static_cast<const char *>(cond.utf8_str()),
            static_cast<const char *>(msg.utf8_str()));
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    char *wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv)) {
        fprintf(stderr, "cannot start the toolkit (is there a display? run under xvfb-run -a)\n");
        return 1;
    }
    wxSetAssertHandler(bench_assert_handler);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxTheApp->CallOnInit();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
