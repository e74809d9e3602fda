// Loading a large setup package and reading every embedded file, against reading the same
// file front to back, measured in the same run. Builds a package of 1,000 files totalling
// 512 MiB in a temporary folder, then prints the time ratio and the peak memory of the process
// while it loads and reads. Packages with the same 1,000 files at 64 KiB and at one byte each
// show how loading depends on the payload: once a file outgrows the reader's window of a few
// KiB, not at all.
//
//   package_bench [--files N] [--megabytes M] [--runs R]
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/settings.h"
#include "package/setuppackage.h"
#include "package/xml.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nirq::bench::Settings;

// A value from /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::atol(line.c_str() + prefix.size());
        }
    }
    return -1;
}

// Starts a new peak of the resident set (Linux clear_refs, value 5).
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Writes `count` files of `size` bytes each into `folder` and builds a package from them.
fs::path buildPackage(const fs::path& folder, const char* name, int count, std::size_t size) {
    const fs::path sources = folder / (std::string(name) + "-files");
    fs::create_directories(sources);
    std::string content(size, '\0');
    std::vector<nirq::PackageFile> files;
    for (int i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < size; ++j) {
            content[j] = static_cast<char>((j * 31 + static_cast<std::size_t>(i) * 7) & 0xFF);
        }
        const fs::path file = sources / ("file" + std::to_string(i));
        std::ofstream(file, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        files.push_back({"file" + std::to_string(i), nirq::FileContent{file}});
    }
    const fs::path package = folder / (std::string(name) + ".nqsp");
    nirq::writeTreeFile(nirq::makeSetupPackage(std::string("function main() {}"), std::move(files)), package);
    fs::remove_all(sources);
    return package;
}

// Reads the file front to back in pieces of 1 MiB; returns the number of bytes read.
std::uint64_t readSequentially(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(1 << 20);
    std::uint64_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        total += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    return total;
}

// Loads the package and reads every "bin" through its stream in pieces of 1 MiB.
std::uint64_t loadAndReadAll(const fs::path& file) {
    nirq::TXML xml;
    xml.LoadFromFile(file);
    std::vector<char> buffer(1 << 20);
    std::uint64_t total = 0;
    const int count = xml.CountElements(xml.Root(), nirq::kFileCountPath);
    for (int n = 1; n <= count; ++n) {
        const auto stream = xml.GetStream(xml.Root(), nirq::packageFileContentPath(static_cast<unsigned>(n)));
        for (qint64 got; (got = stream->read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0;) {
            total += static_cast<std::uint64_t>(got);
        }
    }
    return total;
}

std::uint64_t loadOnly(const fs::path& file) {
    nirq::TXML xml;
    xml.LoadFromFile(file);
    return static_cast<std::uint64_t>(xml.CountElements(xml.Root(), nirq::kFileCountPath));
}

// The median time of `runs` runs in milliseconds; `work` returns a value that is checked to
// stay the same, so the work cannot be skipped.
double medianMilliseconds(int runs, const std::function<std::uint64_t()>& work) {
    std::vector<double> times;
    std::uint64_t expected = 0;
    for (int run = 0; run <= runs; ++run) {  // the first run only warms up
        const auto start = Clock::now();
        const std::uint64_t result = work();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (run == 0) {
            expected = result;
            continue;
        }
        if (result != expected) {
            std::fprintf(stderr, "results differ between runs\n");
            std::exit(1);
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Peak resident memory of one call beyond what the process held before, in MiB.
double peakMiB(const std::function<std::uint64_t()>& work) {
    const long before = statusKiB("VmRSS");
    resetPeakMemory();
    work();
    return static_cast<double>(statusKiB("VmHWM") - before) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = nirq::bench::parseSettings(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path root = folder.path().toStdString();
    const std::size_t fileSize = static_cast<std::size_t>(settings.megabytes) * 1024 * 1024 / settings.files;
    constexpr std::size_t kMediumSize = 64 * 1024;
    std::printf("building packages of %d files: %zu, %zu and 1 bytes each ...\n", settings.files, fileSize,
                kMediumSize);
    const fs::path large = buildPackage(root, "large", settings.files, fileSize);
    const fs::path medium = buildPackage(root, "medium", settings.files, kMediumSize);
    const fs::path small = buildPackage(root, "small", settings.files, 1);
    const double largeMiB = static_cast<double>(fs::file_size(large)) / (1024.0 * 1024.0);

    const double sequential = medianMilliseconds(settings.runs, [&] { return readSequentially(large); });
    const double loadRead = medianMilliseconds(settings.runs, [&] { return loadAndReadAll(large); });
    const double loadLarge = medianMilliseconds(settings.runs, [&] { return loadOnly(large); });
    const double loadMedium = medianMilliseconds(settings.runs, [&] { return loadOnly(medium); });
    const double loadSmall = medianMilliseconds(settings.runs, [&] { return loadOnly(small); });
    const double peakSequential = peakMiB([&] { return readSequentially(large); });
    const double peakLoadRead = peakMiB([&] { return loadAndReadAll(large); });

    std::printf("package: %.1f MiB (page cache warm), median of %d runs\n", largeMiB, settings.runs);
    std::printf("sequential read of the file:         %8.1f ms\n", sequential);
    std::printf("load + read every bin:               %8.1f ms   ratio %.2f x sequential read\n", loadRead,
                loadRead / sequential);
    std::printf("load only, %d files of %7zu bytes: %8.2f ms\n", settings.files, fileSize, loadLarge);
    std::printf("load only, %d files of %7zu bytes: %8.2f ms   ratio %.2f (%zu / %zu bytes each)\n",
                settings.files, kMediumSize, loadMedium, loadLarge / loadMedium, fileSize, kMediumSize);
    std::printf("load only, %d files of       1 byte:  %8.2f ms   (headers share the reader's window)\n",
                settings.files, loadSmall);
    std::printf(
        "peak memory, load + read every bin:  %8.1f MiB beyond the process before (%.1f%% of the package)\n",
        peakLoadRead, 100.0 * peakLoadRead / largeMiB);
    std::printf("peak memory, sequential read:        %8.1f MiB beyond the process before\n", peakSequential);
    std::printf("peak memory of the whole process:    %8.1f MiB\n",
                static_cast<double>(statusKiB("VmHWM")) / 1024.0);
    return 0;
}
