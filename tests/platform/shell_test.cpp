/*
 * Starts real programs through shellOpen and checks what they received. The fixture puts a small
 * script into the prefix that writes its folder and arguments to the file named in
 * NIRQ_SHELL_TEST_OUT; awaitFile then waits for it, since the program runs detached. The last test
 * installs an Opener of its own, so its requests are recorded and nothing is started.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "platform/atomicfile.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

// Waits for a file that a detached program writes.
std::string awaitFile(const fs::path& file) {
    // Waits at most 200 × 25 ms, which is 5 seconds.
    for (int i = 0; i < 200 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // The shell creates the file before the commands write to it, so the content may come slightly
    // later than the name.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return testing::readFile(file);
}

class ShellOpen : public ::testing::Test {
protected:
    void SetUp() override {
        // A small program of the test's own that records its folder and arguments.
        fs::create_directories(home_.prefix() / "drive_c/Werkzeug");
        // Quoting "$@" keeps arguments whole, and the brackets make their limits visible: "zwei
        // drei" must arrive as one.
        ASSERT_TRUE(writeFileAtomically(
            home_.prefix() / "drive_c/Werkzeug/zeige",
            "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$NIRQ_SHELL_TEST_OUT\"\n",
            FileMode::Executable));
        home_.set("NIRQ_SHELL_TEST_OUT", out_);
    }
    testing::TemporaryHome home_;
    fs::path out_ = home_.root() / "out.txt";
};

TEST_F(ShellOpen, StartsAProgramWithSplitParametersInItsFolder) {
    const fs::path folder = home_.root() / "arbeit";
    fs::create_directory(folder);
    ASSERT_TRUE(shellOpen({"C:\\Werkzeug\\zeige", "eins \"zwei drei\" vier", folder.string()}));
    EXPECT_EQ(awaitFile(out_), folder.string() + "\n[eins]\n[zwei drei]\n[vier]\n");
}

TEST_F(ShellOpen, ARelativeProgramIsFoundInTheGivenFolder) {
    ASSERT_TRUE(shellOpen({"zeige", "", "C:\\Werkzeug"}));
    // Empty parameters give no argument at all, so the folder is the only line.
    EXPECT_EQ(awaitFile(out_), (home_.prefix() / "drive_c/Werkzeug").string() + "\n");
}

TEST_F(ShellOpen, NothingToOpenIsAFailure) {
    EXPECT_FALSE(shellOpen({"", "", ""}));
    EXPECT_FALSE(shellOpen({"C:\\Werkzeug\\fehlt", "", ""}));
    EXPECT_FALSE(shellOpen({"kein-solches-programm-nirq", "", ""}));
}

TEST(ShellOpenRecorder, AnInstalledOpenerSeesEveryRequest) {
    struct Recorder : Opener {
        std::vector<OpenRequest> seen;
        bool open(const OpenRequest& request) override {
            seen.push_back(request);
            return request.target == "http://example.org";
        }
    } recorder;
    setOpener(&recorder);
    EXPECT_TRUE(shellOpen({"http://example.org", "", ""}));
    EXPECT_FALSE(shellOpen({"C:\\x.exe", "-a", "C:\\"}));
    // The recorder is a local object and must be uninstalled before it goes away. The checks above
    // are EXPECTs, which carry on after a failure, so this line is still reached.
    setOpener(nullptr);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].parameters, "-a");
    EXPECT_EQ(recorder.seen[1].folder, "C:\\");
}

}  // namespace
}  // namespace nirq
