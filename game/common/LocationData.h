// game/common: the list of places of the location mode, shared by the place
// selection screen and the driving scene. Entries are addressed by their
// position in `locations` (the location index).
#pragma once

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

struct LocationData {
    struct Locations {
        int locationIndex = 0;
        std::string locationName;
        engine::SceneObject* locationSelectedImage = nullptr;
    };
    std::vector<LocationData::Locations> locations;
};
