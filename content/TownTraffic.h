// content: the town's traffic: the pool of cars on the roads around the
// player, at the stored density, and the lights of the town's junctions.
#pragma once

#include "engine/engine.h"

namespace content {

struct WorldData;

// Puts the traffic system on `host` (hiding it stops the traffic) with its
// cars under a root of their own, lights at the junctions the world lists,
// and everything else that moves on its own path as an obstacle the cars
// keep clear of. The cars appear out of the rig's sight, not the camera's.
void BuildTownTraffic(engine::Engine& e, const WorldData& world, engine::SceneObject* host);

}  // namespace content
