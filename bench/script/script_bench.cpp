// The whole nqscript process against Lua 5.4 running the same algorithm, measured in the same
// run: for each workload in workloads/ (NAME.nqs beside NAME.lua) both programs are started in
// turn, R times each, and the processor time (user + system) of each finished process is
// taken from the kernel. Prints the medians and the median of the pairwise ratios, and checks
// that both programs computed the same value. Without lua5.4 on the PATH it times nqscript
// alone and says that the reference is missing.
//
//   script_bench [--runs R]
//
// The machine may be shared: read the ratio, not the seconds, and compare instruction counts
// (valgrind --tool=callgrind build/bin/nqscript bench/script/workloads/NAME.nqs) for changes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/settings.h"

extern char** environ;

namespace {

struct Workload {
    const char* name;
    const char* description;
};

constexpr Workload kWorkloads[] = {
    {"loop", "integer while loop, 1e6 passes"},
    {"fib", "recursive fib(25)"},
    {"strings", "string array of 1e4 elements"},
};

constexpr const char* kLua = "lua5.4";

struct Run {
    double cpuSeconds = 0.0;
    std::string output;
};

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Runs `program argument` with its standard output in a temporary file; nothing when it cannot
// be started or does not exit with status 0.
std::optional<Run> runOnce(const std::string& program, const std::string& argument) {
    char outputPath[] = "/tmp/script_bench_XXXXXX";
    const int output = mkstemp(outputPath);
    if (output < 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output);

    std::optional<Run> run;
    int status = 0;
    rusage usage{};
    if (spawned == 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
        run = Run{seconds(usage.ru_utime) + seconds(usage.ru_stime), readAll(outputPath)};
    }
    unlink(outputPath);
    return run;
}

// The computed value: the last word of the output ("=> int 75025" and "75025" both give 75025).
std::string valueOf(const std::string& output) {
    const std::size_t end = output.find_last_not_of(" \r\n");
    if (end == std::string::npos) {
        return {};
    }
    const std::size_t start = output.find_last_of(' ', end);
    return output.substr(start == std::string::npos ? 0 : start + 1,
                         end - (start == std::string::npos ? 0 : start + 1) + 1);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

bool luaAvailable() {
    const std::optional<Run> probe = runOnce(kLua, "-v");
    return probe.has_value();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = nirq::bench::parseSettings(argc, argv).runs;
    const bool withLua = luaAvailable();
    const std::string folder = SCRIPT_WORKLOADS_DIR;

    std::printf("Whole processes, processor seconds (user + system), median of %d runs each\n", runs);
    if (!withLua) {
        std::printf(
            "The reference is missing: %s is not on the PATH (Debian package lua5.4). "
            "nqscript is timed alone.\n",
            kLua);
    }
    std::printf("%-34s %10s %10s %8s\n", "workload", "nqscript", withLua ? kLua : "-",
                withLua ? "ratio" : "");

    bool allAgree = true;
    for (const Workload& workload : kWorkloads) {
        const std::string script = folder + "/" + workload.name + ".nqs";
        const std::string reference = folder + "/" + workload.name + ".lua";
        std::vector<double> ours;
        std::vector<double> theirs;
        std::vector<double> ratios;
        std::string ourValue;
        std::string theirValue;
        for (int r = 0; r < runs; ++r) {
            const std::optional<Run> a = runOnce(NQSCRIPT_PATH, script);
            if (!a) {
                std::fprintf(stderr, "nqscript %s failed\n", script.c_str());
                return 1;
            }
            ours.push_back(a->cpuSeconds);
            ourValue = valueOf(a->output);
            if (!withLua) {
                continue;
            }
            const std::optional<Run> b = runOnce(kLua, reference);
            if (!b) {
                std::fprintf(stderr, "%s %s failed\n", kLua, reference.c_str());
                return 1;
            }
            theirs.push_back(b->cpuSeconds);
            theirValue = valueOf(b->output);
            ratios.push_back(a->cpuSeconds / std::max(b->cpuSeconds, 1e-6));
        }
        if (!withLua) {
            std::printf("%-34s %10.3f\n", workload.description, median(ours));
            continue;
        }
        std::printf("%-34s %10.3f %10.3f %7.1fx\n", workload.description, median(ours), median(theirs),
                    median(ratios));
        if (ourValue != theirValue) {
            std::printf("  different results: nqscript %s, %s %s\n", ourValue.c_str(), kLua,
                        theirValue.c_str());
            allAgree = false;
        }
    }
    return allAgree ? 0 : 1;
}
