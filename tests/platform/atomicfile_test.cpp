#include "platform/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

mode_t modeOf(const fs::path& file) {
    struct stat info {};
    ::lstat(file.c_str(), &info);
    return info.st_mode & 07777;
}

// Nothing but the expected entries in the folder: no temporary file survives.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(folder_); }
    testing::TemporaryHome home_;
    fs::path folder_ = home_.root() / "files";
};

TEST_F(AtomicFile, WritesAndReplacesWholeFiles) {
    const fs::path file = folder_ / "a.txt";
    ASSERT_TRUE(writeFileAtomically(file, std::string("one\0two", 7)));
    EXPECT_EQ(readFile(file), std::string("one\0two", 7));
    ASSERT_TRUE(writeFileAtomically(file, ""));
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"a.txt"}));
}

TEST_F(AtomicFile, ModesFollowTheUmaskOrTheReplacedFile) {
    const mode_t old = ::umask(022);
    ASSERT_TRUE(writeFileAtomically(folder_ / "plain", "x"));
    ASSERT_TRUE(writeFileAtomically(folder_ / "program", "#!/bin/sh\n", FileMode::Executable));
    EXPECT_EQ(modeOf(folder_ / "plain"), 0644u);
    EXPECT_EQ(modeOf(folder_ / "program"), 0755u);
    ::chmod((folder_ / "plain").c_str(), 0600);
    ASSERT_TRUE(writeFileAtomically(folder_ / "plain", "y"));
    EXPECT_EQ(modeOf(folder_ / "plain"), 0600u);
    ::umask(old);
}

TEST_F(AtomicFile, ReplacesASymbolicLinkInsteadOfWritingThroughIt) {
    const fs::path elsewhere = folder_ / "elsewhere.txt";
    ASSERT_TRUE(writeFileAtomically(elsewhere, "keep"));
    fs::create_symlink(elsewhere, folder_ / "link.txt");
    ASSERT_TRUE(writeFileAtomically(folder_ / "link.txt", "new"));
    EXPECT_FALSE(fs::is_symlink(folder_ / "link.txt"));
    EXPECT_EQ(readFile(folder_ / "link.txt"), "new");
    EXPECT_EQ(readFile(elsewhere), "keep");
}

TEST_F(AtomicFile, FailuresLeaveNoFileAndExplainThemselves) {
    fs::create_directory(folder_ / "dir");
    ASSERT_TRUE(writeFileAtomically(folder_ / "file", "x"));
    struct Case {
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {folder_ / "dir", "Am Ziel steht ein Ordner"},                    // rename onto a folder
        {folder_ / "file" / "x", "Ein Teil des Pfades ist kein Ordner"},  // a file as folder
        {folder_ / "missing" / "x", "Der Ordner existiert nicht"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writeFileAtomically(c.target, "data", FileMode::Regular, false, &error)) << c.target;
        EXPECT_EQ(error, c.reason) << c.target;
    }
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"dir", "file"}));
    EXPECT_TRUE(fs::is_empty(folder_ / "dir"));
}

TEST_F(AtomicFile, AWriterDroppedBeforeCommitLeavesTheOldFile) {
    const fs::path file = folder_ / "keep.txt";
    ASSERT_TRUE(writeFileAtomically(file, "old"));
    {
        AtomicFileWriter writer(file);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("half of the new"));
    }
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"keep.txt"}));
}

}  // namespace
}  // namespace nirq
