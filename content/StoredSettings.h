// content: a player's settings hold across runs: when the driving scene
// starts, the stored control scheme goes to the vehicle package and the
// stored volumes to the scene's sound sources (the menu does the same
// through its own sound desk and settings panel).
#pragma once

#include "engine/component.h"

namespace content {

class StoredSettings : public engine::Component {
    ENGINE_COMPONENT(StoredSettings)
protected:
    void Start() override;
};

}  // namespace content
