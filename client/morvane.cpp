// Program entry point. Kept apart from the rest of the client so the tests can
// link every other part of it.
#include <wx/app.h>
#include <wx/frame.h>

// Until the main window lands this opens an empty window with the client's title.
class morvane_bootstrap_app : public wxApp {
public:
    bool OnInit() override
    {
        wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Morvane", wxDefaultPosition, wxSize(984, 728));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(morvane_bootstrap_app);
