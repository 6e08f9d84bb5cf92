#include "engine/data_folder.h"

#include <cstdlib>

#include "engine/persistence.h"

namespace engine {

std::filesystem::path DefaultDataFolder() {
    namespace fs = std::filesystem;
#ifdef __EMSCRIPTEN__
    // The page's own folder over IndexedDB (engine/persistence.h).
    return kBrowserDataFolder;
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        const fs::path base(xdg);
        // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
        if (base.is_absolute()) return base / "truckgame";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home) / ".local" / "share" / "truckgame";
    return fs::path(".") / "truckgame-data";
#endif
}

}  // namespace engine
