// A package that changes while it is in use: cut short, overwritten in place or replaced. Reads
// of it fail with a clear error instead of faulting or handing out another package's bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "package/setuppackage.h"
#include "package/xml.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

std::string package(char fill) {
    return encodeTree(makeSetupPackage(std::string(8000, fill), {{"big", std::string(64 << 10, fill)}}));
}

void writeInPlace(const fs::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Overwrites the file in place and sets its modification time back, as a tool that hides its
// change would; only the change time (ctime) still shows it.
void writeInPlaceKeepingTheTime(const fs::path& file, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    writeInPlace(file, bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(XmlChange, ReadsOfAChangedFileFailInsteadOfFaultingOrMixingPackages) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "setup.nqsp";
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"cut short", [&] { fs::resize_file(file, 9000); }},
        {"cut to nothing", [&] { fs::resize_file(file, 0); }},
        {"overwritten in place", [&] { writeInPlace(file, package('b')); }},
        {"overwritten in place, its time set back", [&] { writeInPlaceKeepingTheTime(file, package('b')); }},
        {"replaced by another file",
         [&] {
             const fs::path other = file.parent_path() / "neu.nqsp";
             std::ofstream(other, std::ios::binary) << package('b');
             fs::rename(other, file);
         }},
    };
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << package('a');
        TXML xml;
        xml.LoadFromFile(file);
        const auto stream = xml.GetStream(xml.Root(), packageFileContentPath(1));
        ASSERT_NE(stream, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a later modification time
        c.change();

        try {
            xml.GetText(xml.Root(), kScriptPath);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TXMLFileError& error) {
            EXPECT_NE(std::string(error.what()).find("ver\u00e4ndert"), std::string::npos) << c.what;
        }
        EXPECT_TRUE(stream->readAll().isEmpty()) << c.what;
        EXPECT_TRUE(stream->errorString().contains(QStringLiteral(u"ver\u00e4ndert"))) << c.what;
        EXPECT_FALSE(stream->fileUnchanged()) << c.what;
    }
}

}  // namespace
}  // namespace nirq
