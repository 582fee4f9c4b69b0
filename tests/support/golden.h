// Golden images: a drawn bitmap compared pixel for pixel with a reviewed PNG in
// tests/golden/<name>.png.
//
// On a mismatch the test fails naming the first differing pixel with both
// values, and writes the actual picture and a difference picture (differing
// pixels red on a dimmed copy of the expected one) to
// <build>/golden-out/<name>.actual.png and <name>.diff.png, to look at.
//
// MORVANE_UPDATE_GOLDEN=1 in the environment writes the actual picture as the
// new golden image instead of comparing: do that on purpose, then look at
// every changed PNG before committing it. A missing golden image is a failure
// (with the actual picture written to golden-out), never silently created.
//
// Only RGB is compared: panes are blitted opaque.
#ifndef GOLDEN_H
#define GOLDEN_H

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace golden_detail {

inline void ensure_png_handler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

inline std::string golden_path(const std::string &name)
{
    return std::string(MORVANE_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

inline std::string out_dir()
{
    std::string dir = std::string(MORVANE_BINARY_DIR) + "/golden-out";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir;
}

inline wxImage opaque_copy(const wxImage &src)
{
    wxImage img = src.Copy();
    if (img.HasAlpha())
        img.ClearAlpha();
    return img;
}

} // namespace golden_detail

// Compares `actual` with tests/golden/<name>.png; use as
// EXPECT_TRUE(matches_golden(bmp, "automap_one_room")).
inline ::testing::AssertionResult matches_golden(const wxImage &actual_in, const std::string &name)
{
    using namespace golden_detail;
    ensure_png_handler();
    wxImage actual = opaque_copy(actual_in);
    const std::string path = golden_path(name);

    const char *update = std::getenv("MORVANE_UPDATE_GOLDEN");
    if (update && *update && std::string(update) != "0") {
        wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (!actual.SaveFile(path, wxBITMAP_TYPE_PNG))
            return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess() << "golden image " << name << " rewritten";
    }

    const std::string actual_path = out_dir() + "/" + name + ".actual.png";
    wxImage expected;
    if (!wxFileExists(path) || !expected.LoadFile(path, wxBITMAP_TYPE_PNG)) {
        actual.SaveFile(actual_path, wxBITMAP_TYPE_PNG);
        return ::testing::AssertionFailure() << "no golden image " << path << " (actual picture written to "
                                             << actual_path << "; review it, then run with MORVANE_UPDATE_GOLDEN=1)";
    }
    expected = opaque_copy(expected);

    if (expected.GetWidth() != actual.GetWidth() || expected.GetHeight() != actual.GetHeight()) {
        actual.SaveFile(actual_path, wxBITMAP_TYPE_PNG);
        return ::testing::AssertionFailure() << name << ": size " << actual.GetWidth() << "x" << actual.GetHeight()
                                             << ", golden image " << expected.GetWidth() << "x" << expected.GetHeight()
                                             << " (actual written to " << actual_path << ")";
    }

    const int w = actual.GetWidth(), h = actual.GetHeight();
    const unsigned char *a = actual.GetData();
    const unsigned char *e = expected.GetData();
    long bad = 0;
    int first_x = -1, first_y = -1;
    wxImage diff(w, h);
    unsigned char *d = diff.GetData();
    for (int i = 0; i < w * h; ++i) {
        bool same = a[3 * i] == e[3 * i] && a[3 * i + 1] == e[3 * i + 1] && a[3 * i + 2] == e[3 * i + 2];
        if (!same) {
            if (bad++ == 0) {
                first_x = i % w;
                first_y = i / w;
            }
            d[3 * i] = 255;
            d[3 * i + 1] = 0;
            d[3 * i + 2] = 0;
        } else {
            for (int c = 0; c < 3; ++c)
                d[3 * i + c] = static_cast<unsigned char>(e[3 * i + c] / 3);
        }
    }
    if (bad == 0)
        return ::testing::AssertionSuccess();

    const std::string diff_path = out_dir() + "/" + name + ".diff.png";
    actual.SaveFile(actual_path, wxBITMAP_TYPE_PNG);
    diff.SaveFile(diff_path, wxBITMAP_TYPE_PNG);
    const int i = first_y * w + first_x;
    return ::testing::AssertionFailure()
           << name << ": " << bad << " pixel(s) differ; first at (" << first_x << ", " << first_y << "): actual ("
           << int(a[3 * i]) << ", " << int(a[3 * i + 1]) << ", " << int(a[3 * i + 2]) << "), golden ("
           << int(e[3 * i]) << ", " << int(e[3 * i + 1]) << ", " << int(e[3 * i + 2]) << "); see " << actual_path
           << " and " << diff_path;
}

inline ::testing::AssertionResult matches_golden(const wxBitmap &actual, const std::string &name)
{
    return matches_golden(actual.ConvertToImage(), name);
}

#endif
