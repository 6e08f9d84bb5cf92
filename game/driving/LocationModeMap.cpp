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
    GameplayModeController* script = GameplayModeController::Instance();
    const int ends[2] = {MyPrefsController::GetLocation1(), MyPrefsController::GetLocation2()};
    engine::SceneObject* spawns[2] = {nullptr, nullptr};
    for (size_t point = 0; point < 2 && script; ++point)
        spawns[point] = PointerAt(script->locationSpawnPositions, ends[point]);
    if (routeBetween && spawns[0] && spawns[1]) {
        // Along the roads: the route is found again only when an end moves.
        engine::Vec3 from = spawns[0]->Position(), to = spawns[1]->Position();
        for (size_t point = 0; point < 2; ++point)
            if (engine::SceneObject* marker = PointerAt(gameobjects, static_cast<int64_t>(point)))
                marker->SetPosition(spawns[point]->Position());
        if (lineRenderer && (!routed_ || !(from == routeFrom_) || !(to == routeTo_))) {
            lineRenderer->points = routeBetween(from, to);
            routeFrom_ = from;
            routeTo_ = to;
            routed_ = true;
        }
        return;
    }
    if (lineRenderer) lineRenderer->SetPointCount(gameobjects.size());
    for (size_t point = 0; point < 2; ++point) {
        engine::SceneObject* marker = PointerAt(gameobjects, static_cast<int64_t>(point));
        engine::SceneObject* spawn = spawns[point];
        if (!spawn) continue;
        if (marker) marker->SetPosition(spawn->Position());
        if (lineRenderer) lineRenderer->SetPoint(point, spawn->Position());
    }
}
