// nirq_soundgen FOLDER: synthesises the game's eight sound effects into FOLDER as 16-bit PCM
// WAVE files. The build runs it to fill bin/sounds beside the game.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "gamesounds.h"
#include "wavewriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const auto& sound : nirq::soundgen::gameSounds()) {
        const auto path = folder / sound.fileName;
        if (const std::string failure = nirq::soundgen::writeWaveFile(path, sound.make()); !failure.empty()) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), failure.c_str());
            return 1;
        }
    }
    return 0;
}
