// The quit and disconnect warnings as the player reads them: the static text
// of each dialog, word for word and line for line, and the labels of its
// buttons in the dialog's own button row.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "dialogs.h"
#include "main_window_fixture.h"

namespace {

// Reads the labels out of the two warning dialogs and compares them with a table holding one row
// per dialog. The rows copy the dialog pointers from the fixture's mw, so both dialogs must exist
// before the table is built. The two helpers only read the widgets.
class DialogTexts : public main_window_fixture {
protected:
    // Every static text shown in the dialog.
    static std::vector<std::string> texts_of(wxWindow *dialog)
    {
        std::vector<std::string> out;
        // GetChildren() lists direct children only, so a text nested inside a panel would not be
        // collected.
        for (wxWindow *child : dialog->GetChildren())
            if (auto *text = dynamic_cast<wxStaticText *>(child))
                out.push_back(text->GetLabel().ToStdString());
        return out;
    }
    // A missing id and a window that is not a button both give "(no button)", so the comparison
    // fails with a readable value instead of dereferencing null.
    static std::string label_of(wxWindow *dialog, int id)
    {
        auto *button = dynamic_cast<wxButton *>(dialog->FindWindow(id));
        return button ? button->GetLabel().ToStdString() : "(no button)";
    }
};

TEST_F(DialogTexts, BothWarningsReadExactlyAsWritten)
{
    const struct {
        const char *name;
        wxDialog *dialog;
        const char *title;
        const char *text;
        // Expected label of button 5104, the only one whose label differs between the dialogs.
        const char *negative;
    } dialogs[] = {
        {"quit", mw->quit_warning, "Logoff Warning",
         "You are currently connected to the game.\n"
         "\n"
         "If possible, you should 'recall' and 'quit'\n"
         "to log off your character before quitting.\n"
         "Otherwise, your character may be stranded in\n"
         "the game world without you controlling it.\n"
         "\n"
         "To try to log off the game, click the 'Logoff' button.\n"
         "If you really want to quit anyway, click 'Exit Program'.",
         "&Exit Program"},
        {"disconnect", mw->disconnect_warning, "Disconnect Warning",
         "You are currently connected to the game.\n"
         "\n"
         "If possible, you should 'recall' and 'quit'\n"
         "to log off your character instead of disconnecting.\n"
         "Otherwise, your character may be stranded in\n"
         "the game world without you controlling it.\n"
         "\n"
         "To try to log off the game, click the 'Logoff' button.\n"
         "If you really just want to disconnect, click 'Disconnect'.",
         "&Disconnect"},
    };
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.name);
        // Ends the whole test on null, since the lines below dereference the pointer.
        ASSERT_NE(d.dialog, nullptr);
        EXPECT_EQ(d.dialog->GetTitle().ToStdString(), d.title);
        // Comparing whole vectors also fails on a second static text, or on a message split over
        // two controls.
        EXPECT_EQ(texts_of(d.dialog), std::vector<std::string>{d.text});
        // GetLabel() keeps the '&' that marks the shortcut letter, so a lost or moved shortcut
        // fails too.
        EXPECT_EQ(label_of(d.dialog, 5100), "&Logoff");
        EXPECT_EQ(label_of(d.dialog, 5104), d.negative);
        EXPECT_EQ(label_of(d.dialog, 5101), "&Cancel");
    }
}

} // namespace
