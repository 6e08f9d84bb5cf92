// content/scenery: the generator. From the game data (roads, places, levels,
// the scenery rules of world.json) it scatters the pieces of every place and
// of the open country by rules, seeded, so the same data and seed give the
// same world. Poisson-disc sampling fills areas and follows road edges at an
// offset; a piece whose footprint meets a road's corridor, a zone or a spawn
// point of any level or place is thrown away.
#pragma once

#include <vector>

#include "content/scenery/SceneryGround.h"
#include "content/scenery/SceneryPieces.h"

namespace content {

struct GameData;

// The footprint a piece takes on the ground.
Footprint FootprintOf(const SceneryPiece& piece);

// What no piece may meet: every road's corridor (its width and half a metre
// each side), the junctions' discs, every zone and spawn point of the levels
// and places, the trailers' and the race opponent's starts, the
// presentation spot.
KeepOut KeptClear(const GameData& data);

// All the pieces of the world, in a repeatable order.
std::vector<SceneryPiece> GenerateScenery(const GameData& data);

}  // namespace content
