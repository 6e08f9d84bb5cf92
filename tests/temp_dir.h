// Tests: a folder of their own under the system's temporary folder, removed
// with everything in it when the test is done with it, so no run leaves
// anything behind.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace testutil {

class TempDir {
public:
    // A new folder named `prefix`-XXXXXX; mkdtemp makes the name unique even
    // across test processes running at once.
    explicit TempDir(std::string_view prefix = "truck-test") {
        std::string name =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) != nullptr) path_ = name;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

}  // namespace testutil
