#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

// The font configuration is what makes glyph metrics stable, and the compiled-in
// paths are how tests find their fixtures; a lost one would make other tests
// pass or fail for the wrong reason.
TEST(TestEnvironment, FontsAndPathsReachTheTests)
{
    const char *fonts = getenv("FONTCONFIG_FILE");
    ASSERT_NE(fonts, nullptr);
    struct stat st;
    EXPECT_EQ(stat(fonts, &st), 0) << fonts;
    EXPECT_EQ(stat(MORVANE_SOURCE_DIR "/CMakeLists.txt", &st), 0);
    EXPECT_EQ(stat(MORVANE_BINARY_DIR "/CMakeCache.txt", &st), 0);
}
