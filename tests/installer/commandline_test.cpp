// The installer's command line: its own options, and Qt's, which it leaves to Qt.
#include <gtest/gtest.h>

#include <vector>

#include "installer/commandline.h"

namespace nirq {
namespace {

using Action = InstallerCommandLine::Action;

// Puts a program name in front, as in a real argv, so the cases list only the arguments proper.
// The vector is taken by value, so the caller's list stays as it was.
InstallerCommandLine parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "installer");
    return parseInstallerCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(InstallerCommandLine, OwnOptionsAndQtsOptionsWithTheirValues) {
    EXPECT_EQ(parse({}).action, Action::Run);
    EXPECT_FALSE(parse({}).package);
    // "offscreen" is the value of -platform and must not count as a stray argument; --package is
    // still found between Qt's options.
    const InstallerCommandLine named =
        parse({"-platform", "offscreen", "--package", "/tmp/a.nqsp", "-reverse"});
    EXPECT_EQ(named.action, Action::Run);
    EXPECT_EQ(named.package, std::filesystem::path("/tmp/a.nqsp"));
    // A relative package path is completed with the current folder.
    EXPECT_EQ(parse({"--package", "a.nqsp"}).package, std::filesystem::current_path() / "a.nqsp");
    EXPECT_EQ(parse({"--package", "a.nqsp", "--help"}).action, Action::Help);
    EXPECT_EQ(parse({"--version"}).action, Action::Version);
    // In order: a stray argument, a missing value, an empty value, a repeated option and an
    // unknown one.
    for (const auto& wrong : std::vector<std::vector<const char*>>{{"a.nqsp"},
                                                                   {"--package"},
                                                                   {"--package", ""},
                                                                   {"--package", "a", "--package", "b"},
                                                                   {"--paket", "a"}}) {
        EXPECT_EQ(parse(wrong).action, Action::Error) << wrong.front();
    }
}

}  // namespace
}  // namespace nirq
