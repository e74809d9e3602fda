// Installing a package of 1,000 files totalling 512 MiB with the installer program, against
// copying the same files with `cp -r`, measured in the same run; and the installer's peak
// memory beyond what it needs for an empty package (the program's own).
//
// The installer always shows its start window for 600 ms before the script runs; the run of
// an empty package measures that fixed part, and the installation's own time is the full run
// less it. Prints the medians of several runs.
//
//   install_bench [--files N] [--megabytes M] [--runs R]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/settings.h"
#include "package/setuppackage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nirq::bench::Settings;

struct Measurement {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time
    double peakMiB = 0;
};

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

// Runs a program to its end; its time and peak resident memory.
Measurement runProgram(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
    // Each program starts with the data of the one before on the disk, so that neither pays
    // for the other's write-back.
    ::sync();
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        for (const std::string& setting : environment) {
            ::putenv(const_cast<char*>(setting.c_str()));
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Measurement measurement;
    measurement.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    measurement.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    measurement.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", arguments[0].c_str(), status);
        std::exit(1);
    }
    return measurement;
}

// Files of varying sizes in ten folders, filled with bytes that do not compress or repeat.
std::vector<nirq::PackageFile> makeFiles(const fs::path& source, const Settings& settings) {
    const std::uint64_t total = std::uint64_t(settings.megabytes) << 20;
    std::uint64_t weights = 0;
    for (int i = 0; i < settings.files; ++i) {
        weights += 1 + i % 7;
    }
    std::vector<nirq::PackageFile> files;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::vector<std::uint64_t> block(1 << 17);
    std::uint64_t written = 0;
    for (int i = 0; i < settings.files; ++i) {
        const std::string id = "ordner" + std::to_string(i % 10) + "/datei" + std::to_string(i) + ".bin";
        std::uint64_t size = total * (1 + i % 7) / weights;
        if (i == settings.files - 1) {
            size = total - written;
        }
        written += size;
        fs::create_directories((source / id).parent_path());
        std::ofstream out(source / id, std::ios::binary);
        for (std::uint64_t left = size; left > 0;) {
            for (std::uint64_t& word : block) {
                state ^= state << 13, state ^= state >> 7, state ^= state << 17;
                word = state;
            }
            const std::uint64_t chunk = std::min<std::uint64_t>(left, block.size() * sizeof(std::uint64_t));
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(chunk));
            left -= chunk;
        }
        files.push_back({id, nirq::FileContent{source / id}});
    }
    return files;
}

// The script a package author would write: every embedded file to its place below `target`,
// then the uninstall data.
std::string installScript(const fs::path& target) {
    return "main() {\n"
           "  int i;\n"
           "  string ziel;\n"
           "  ziel = '" +
           target.string() +
           "';\n"
           "  i = 1;\n"
           "  while (i <= getTokenNumber('xml.binfiles.file')) {\n"
           "    InstallFile('xml.binfiles.file[' + inttostr(i) + '].bin',\n"
           "                ziel + '/' + getStringFromXML('xml.binfiles.file[' + inttostr(i) + '].id'));\n"
           "    i = i + 1;\n"
           "  }\n"
           "  SaveUninstallData(ziel + '/deinstall.dat');\n"
           "}\n";
}

// A folder with a copy of the installer and a package beside it.
fs::path installerWith(const fs::path& folder, const nirq::TreeElement& package) {
    fs::create_directories(folder);
    fs::copy_file(NIRQ_INSTALLER_BINARY, folder / "installer");
    nirq::writeTreeFile(package, folder / "setup.nqsp");
    return folder / "installer";
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = nirq::bench::parseSettings(argc, argv);
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path root = work.path().toStdString();
    std::printf("Building %d files of %d MiB in total in %s ...\n", settings.files, settings.megabytes,
                root.c_str());
    const std::vector<nirq::PackageFile> files = makeFiles(root / "quelle", settings);
    const fs::path installed = root / "installiert";
    const fs::path copied = root / "kopiert";
    const fs::path installer =
        installerWith(root / "paket", nirq::makeSetupPackage(installScript(installed), files));
    const fs::path emptyInstaller = installerWith(root / "leer", nirq::makeSetupPackage("main() { }", {}));

    // Qt wants a private runtime folder; without one each run of the installer warns.
    const fs::path runtime = root / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const std::vector<std::string> environment = {
        "QT_QPA_PLATFORM=offscreen",
        "NIRQ_MESSAGES=" + (root / "meldungen.txt").string(),
        "NIRQ_PREFIX=" + (root / "prefix").string(),
        "HOME=" + (root / "home").string(),
        "XDG_DATA_HOME=" + (root / "home/.local/share").string(),
        "XDG_CONFIG_HOME=" + (root / "home/.config").string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
    };
    std::vector<double> copySeconds, installSeconds, emptySeconds, installPeak, emptyPeak;
    std::vector<double> copyCpu, installCpu, emptyCpu;
    for (int run = 0; run < settings.runs; ++run) {
        fs::remove_all(copied);
        fs::remove_all(installed);
        // Alternating the order keeps the page cache of one run from favouring one side.
        const auto copy = [&] {
            return runProgram({"cp", "-r", (root / "quelle").string(), copied.string()}, {});
        };
        const auto install = [&] { return runProgram({installer.string()}, environment); };
        Measurement full, copying;
        if (run % 2 == 0) {
            copying = copy();
            full = install();
        } else {
            full = install();
            copying = copy();
        }
        const Measurement empty = runProgram({emptyInstaller.string()}, environment);
        copySeconds.push_back(copying.seconds);
        copyCpu.push_back(copying.cpuSeconds);
        installCpu.push_back(full.cpuSeconds);
        emptyCpu.push_back(empty.cpuSeconds);
        installSeconds.push_back(full.seconds);
        installPeak.push_back(full.peakMiB);
        emptySeconds.push_back(empty.seconds);
        emptyPeak.push_back(empty.peakMiB);
    }
    if (fs::file_size(installed / "ordner9" / ("datei" + std::to_string(settings.files - 1) + ".bin")) !=
        fs::file_size(copied / "ordner9" / ("datei" + std::to_string(settings.files - 1) + ".bin"))) {
        std::fprintf(stderr, "the installed files differ from the copies\n");
        return 1;
    }

    const double copy = median(copySeconds);
    const double full = median(installSeconds);
    const double fixed = median(emptySeconds);
    const double installation = full - fixed;
    std::printf("cp -r of the files:                 %7.3f s\n", copy);
    std::printf("installer, whole run:               %7.3f s\n", full);
    std::printf("installer on an empty package:      %7.3f s  (start window 0.6 s, start-up, end)\n", fixed);
    std::printf("installation alone (the difference):%7.3f s\n", installation);
    std::printf("time ratio installation / cp -r:    %7.2f   (target: at most 1.3)\n", installation / copy);
    const double installationCpu = median(installCpu) - median(emptyCpu);
    std::printf("processor time: cp -r %.3f s, installation %.3f s, ratio %.2f\n", median(copyCpu),
                installationCpu, installationCpu / median(copyCpu));
    const double beyond = median(installPeak) - median(emptyPeak);
    std::printf("peak memory: installer %.1f MiB, on an empty package %.1f MiB\n", median(installPeak),
                median(emptyPeak));
    std::printf("peak memory beyond the program's own: %.1f MiB   (target: below 64 MiB)\n", beyond);
    return 0;
}
