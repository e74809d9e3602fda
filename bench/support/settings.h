#pragma once
// The command line of the package benchmarks: how many files, how many MiB in all, how many
// runs. Each option takes a whole number, at least 1; unknown options are passed over.
//
//   [--files N] [--megabytes M] [--runs R]

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace nirq::bench {

struct Settings {
    int files = 1000;
    int megabytes = 512;
    int runs = 5;
};

inline Settings parseSettings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--files") == 0) {
            settings.files = value;
        } else if (std::strcmp(argv[i], "--megabytes") == 0) {
            settings.megabytes = value;
        } else if (std::strcmp(argv[i], "--runs") == 0) {
            settings.runs = value;
        }
    }
    return settings;
}

}  // namespace nirq::bench
