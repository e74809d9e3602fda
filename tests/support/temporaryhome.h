#pragma once
// A fresh temporary folder that stands in for the prefix, the home folder and the XDG folders
// for as long as the object lives, so that no test touches the real home folder.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nirq::testing {

class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nirq-test-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        set("NIRQ_PREFIX", root_ / "prefix");
        set("HOME", root_ / "home");
        set("XDG_DATA_HOME", root_ / "home/.local/share");
        set("XDG_CONFIG_HOME", root_ / "home/.config");
        set("XDG_CACHE_HOME", root_ / "home/.cache");
        set("XDG_STATE_HOME", root_ / "home/.local/state");
        set("XDG_RUNTIME_DIR", root_ / "runtime");
        std::filesystem::create_directories(root_ / "home");
        std::filesystem::create_directories(root_ / "runtime");
        std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
    }
    ~TemporaryHome() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            const auto& [name, old] = *it;
            if (old) {
                ::setenv(name.c_str(), old->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path prefix() const { return root_ / "prefix"; }
    std::filesystem::path home() const { return root_ / "home"; }

    // Sets a variable for the object's lifetime.
    void set(const std::string& name, const std::filesystem::path& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace nirq::testing
