// kits/replay: the ghost of a level's best run: a see-through truck that
// follows the run's recorded track, with no body, so nothing can touch it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/component.h"
#include "kits/replay/DriveTape.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace kits {

// Where the best runs are kept (empty: nowhere, the progress is in memory)
// and the build they must come from; the app sets both.
struct GhostSettings {
    std::filesystem::path folder;
    uint64_t buildId = 0;
    static GhostSettings& Instance();
};

// best-level-N.replay, N the 1-based level number.
std::filesystem::path BestRunFile(const std::filesystem::path& folder, int levelIndex);

class GhostTruck : public engine::Component {
    ENGINE_COMPONENT(GhostTruck)
public:
    std::vector<GhostSample> track;
    // The drawn truck; hidden before the track starts and after it ends.
    engine::SceneObject* body = nullptr;
    // Seconds into the drive that the ghost shows now.
    float DriveSeconds() const;

protected:
    void OnCreate() override;
    void Update() override;

private:
    double start_ = 0;
};

// The ghost of the best run kept for `levelIndex`, as a root object named
// "Ghost", when there is one from this build; null otherwise.
engine::SceneObject* AddGhostTruck(engine::Engine& engine, int levelIndex);

}  // namespace kits
