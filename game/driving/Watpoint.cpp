#include "game/driving/Watpoint.h"

void Watpoint::Start() {
    lineRenderer = Object().Get<engine::LineRenderer>();
    if (!lineRenderer) return;
    // The route style shared with the location map: 4 wide, cyan fading to white.
    lineRenderer->startWidth = 4.0f;
    lineRenderer->endWidth = 4.0f;
    lineRenderer->startColor = engine::Color{0, 1, 1, 1};
    lineRenderer->endColor = engine::Color{1, 1, 1, 1};
}

// Redrawn every frame, so the line follows points that move.
void Watpoint::Update() {
    if (!lineRenderer) return;
    lineRenderer->SetPointCount(gameobjects.size());
    for (size_t i = 0; i < gameobjects.size(); ++i)
        if (gameobjects[i]) lineRenderer->SetPoint(i, gameobjects[i]->Position());
}
