#include "content/InstalledData.h"

#include <system_error>

namespace content {

std::filesystem::path InstalledDataFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder =
        (self.parent_path() / TRUCK_INSTALLED_CONTENT).lexically_normal();
    // An unrelated share/truckgame/ beside a build's program is not ours.
    if (!std::filesystem::is_regular_file(folder / "levels.json", error)) return {};
    return folder;
}

}  // namespace content
