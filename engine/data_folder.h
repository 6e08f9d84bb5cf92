// engine/data_folder: where the player's progress lives by default.
#pragma once

#include <filesystem>

namespace engine {

// The player's data folder: $XDG_DATA_HOME/truckgame when that is an absolute
// path, else $HOME/.local/share/truckgame, else ./truckgame-data. In the
// browser: /persist, kept in IndexedDB (engine/persistence.h).
std::filesystem::path DefaultDataFolder();

}  // namespace engine
