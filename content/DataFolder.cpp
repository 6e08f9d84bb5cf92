#include "content/DataFolder.h"

#include <cstdlib>
#include <utility>

#include "content/InstalledData.h"

namespace content {

namespace {
std::filesystem::path& ChosenFolder() {
    static std::filesystem::path chosen;
    return chosen;
}
}  // namespace

void SetDataFolder(std::filesystem::path folder) { ChosenFolder() = std::move(folder); }

std::filesystem::path DataFolder() {
    if (!ChosenFolder().empty()) return ChosenFolder();
    if (const char* env = std::getenv("TRUCK_CONTENT_DIR"); env && *env) return env;
    if (std::filesystem::path installed = InstalledDataFolder(); !installed.empty())
        return installed;
    return TRUCK_CONTENT_DIR;
}

}  // namespace content
