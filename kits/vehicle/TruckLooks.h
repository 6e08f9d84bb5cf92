// kits/vehicle: what makes a truck read as a truck on screen. The bodies the
// physics needs are plain boxes; these parts only dress them (windscreen,
// grille, bumper, lamps, fuel tanks, exhaust stacks, fifth wheel, mudguards;
// the trailer's rails and lamps, the tank's rings). They carry no collider and
// no behaviour, so nothing about the driving changes.
#pragma once

#include "engine/math.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace kits {

struct TruckSpec;
struct TrailerSpec;

// Dresses a truck whose frame and cab stand where BuildTruckBody puts them.
void AddTruckLooks(engine::Engine& engine, engine::SceneObject* root, const TruckSpec& spec);
void AddTrailerLooks(engine::Engine& engine, engine::SceneObject* root, const TrailerSpec& spec);

}  // namespace kits
