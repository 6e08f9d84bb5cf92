#include "game/driving/Watpoint.h"

#include "game/common/RouteLine.h"

void Watpoint::Start() {
    lineRenderer = Object().Get<engine::LineRenderer>();
    if (lineRenderer) ApplyRouteStyle(*lineRenderer);
}

// Redrawn every frame, so the line follows points that move.
void Watpoint::Update() {
    if (!lineRenderer) return;
    lineRenderer->SetPointCount(gameobjects.size());
    for (size_t i = 0; i < gameobjects.size(); ++i)
        if (gameobjects[i]) lineRenderer->SetPoint(i, gameobjects[i]->Position());
}
