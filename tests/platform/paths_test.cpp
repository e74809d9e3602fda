#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temporaryhome.h"

namespace nirq {
namespace {

class Paths : public ::testing::Test {
protected:
    testing::TemporaryHome home_;
    const std::filesystem::path prefix_ = home_.prefix();
};

TEST_F(Paths, ScriptPathsMapIntoThePrefixOrStayNative) {
    struct Case {
        const char* script;
        std::filesystem::path expected;  // relative to the prefix when `inPrefix`
        bool inPrefix;
    };
    const Case cases[] = {
        {"C:\\Programme\\Foo", "drive_c/Programme/Foo", true},
        {"c:/Programme/Foo/", "drive_c/Programme/Foo", true},
        {"D:\\", "drive_d", true},
        {"C:", "drive_c", true},
        {"C:\\a\\..\\..\\..\\etc", "drive_c/etc", true},
        {"C:\\a\\.\\b", "drive_c/a/b", true},
        {"\\Windows\\x.ini", "drive_c/Windows/x.ini", true},
        {"/usr/share/x", "/usr/share/x", false},
        {"data\\x.txt", "data/x.txt", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path expected = c.inPrefix ? prefix_ / c.expected : c.expected;
        EXPECT_EQ(nativePath(c.script), expected) << c.script;
    }
}

TEST_F(Paths, UmlautsBecomeUtf8AndBack) {
    const std::filesystem::path mapped = nativePath("C:\\Spiele\\Sch\xF6n");
    EXPECT_EQ(mapped, prefix_ / "drive_c" / "Spiele" / "Sch\xC3\xB6n");
    EXPECT_EQ(scriptTextFromNative(mapped.filename()), "Sch\xF6n");
}

TEST_F(Paths, DriveRootExistsOnceMapped) {
    nativePath("E:\\x");
    EXPECT_TRUE(std::filesystem::is_directory(prefix_ / "drive_e"));
}

TEST(PathsPrefix, FallsBackToXdgDataHomeThenHome) {
    unsetenv("NIRQ_PREFIX");
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(prefixFolder(), std::filesystem::path("/tmp/xdg-data/nirq"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/tmp/home-x", 1);
    EXPECT_EQ(prefixFolder(), std::filesystem::path("/tmp/home-x/.local/share/nirq"));
}

}  // namespace
}  // namespace nirq
