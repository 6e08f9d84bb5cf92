#include "game/driving/LocationModeMap.h"

#include "game/common/Checked.h"
#include "game/common/RouteLine.h"
#include "game/driving/GameplayModeController.h"
#include "game/state/MyPrefsController.h"

void LocationModeMap::Start() {
    lineRenderer = Object().Get<engine::LineRenderer>();
    if (lineRenderer) ApplyRouteStyle(*lineRenderer);
}

// Both stored places are read every frame, so the line follows a change at once.
void LocationModeMap::Update() {
    if (lineRenderer) lineRenderer->SetPointCount(gameobjects.size());
    GameplayModeController* script = GameplayModeController::Instance();
    if (!script) return;
    const int ends[2] = {MyPrefsController::GetLocation1(), MyPrefsController::GetLocation2()};
    for (size_t point = 0; point < 2; ++point) {
        engine::SceneObject* marker = PointerAt(gameobjects, static_cast<int64_t>(point));
        engine::SceneObject* spawn = PointerAt(script->locationSpawnPositions, ends[point]);
        if (!spawn) continue;
        if (marker) marker->SetPosition(spawn->Position());
        if (lineRenderer) lineRenderer->SetPoint(point, spawn->Position());
    }
}
