// The golden-image comparison itself: a match passes, one changed pixel fails
// and is named, a size change fails.
#include "golden.h"

#include <gtest/gtest.h>

namespace {

// True when the variable is set to something other than an empty string or 0, so 1 turns it on.
bool updating()
{
    const char *u = std::getenv("MORVANE_UPDATE_GOLDEN");
    return u && *u && std::string(u) != "0";
}

wxImage checker(int w, int h)
{
    wxImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool dark = (x + y) % 2;
            img.SetRGB(x, y, dark ? 10 : 200, dark ? 20 : 100, dark ? 30 : 50);
        }
    return img;
}

TEST(GoldenImage, MatchesItsReviewedPicture)
{
    // The same picture is accepted as a wxImage and as a 32-bit wxBitmap.
    EXPECT_TRUE(matches_golden(checker(8, 4), "golden_checker_8x4"));
    EXPECT_TRUE(matches_golden(wxBitmap(checker(8, 4), 32), "golden_checker_8x4"));
}

TEST(GoldenImage, NamesTheFirstDifferingPixel)
{
    if (updating())
        GTEST_SKIP() << "rewriting golden images";
    wxImage img = checker(8, 4);
    // x + y is 7, an odd sum, so this pixel was (10, 20, 30); one changed pixel gives the count of
    // 1 in the message.
    img.SetRGB(5, 2, 1, 2, 3);
    ::testing::AssertionResult r = matches_golden(img, "golden_checker_8x4");
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("1 pixel(s) differ; first at (5, 2): actual (1, 2, 3)"), std::string::npos)
        << r.message();
}

TEST(GoldenImage, SizeChangeFails)
{
    if (updating())
        GTEST_SKIP() << "rewriting golden images";
    EXPECT_FALSE(matches_golden(checker(8, 5), "golden_checker_8x4"));
    // A name with no golden picture fails as well; it does not pass unseen.
    EXPECT_FALSE(matches_golden(checker(8, 4), "golden_no_such_picture"));
}

} // namespace
