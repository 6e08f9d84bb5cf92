// content: the world's ground built from the road network: the road surface
// (a mesh on the physics layer "Road", drawn from engine.Meshes()), its lane
// markings, the terrain of the hills the roads climb, the flat ground around
// them, and the route lines that follow the roads.
#pragma once

#include <optional>
#include <vector>

#include "content/GameData.h"
#include "engine/engine.h"

namespace content {

// Mesh names in engine.Meshes().
inline constexpr const char* kRoadSurfaceMesh = "RoadSurface";
inline constexpr const char* kRoadMarkingsMesh = "RoadMarkings";
inline constexpr const char* kTerrainMesh = "Terrain";
inline constexpr const char* kCountryMesh = "Countryside";
// The terrain's and the countryside's simple looks for the distance.
inline constexpr const char* kTerrainFarMesh = "TerrainFar";
inline constexpr const char* kCountryFarMesh = "CountrysideFar";

// Builds the children "Ground", "RoadSurface", "RoadMarkings", (with
// hills) "Terrain" and (for loaded data) "Countryside", the rolling ground
// round the roads, under `parent`, each ground with its simple look for the
// distance beside it ("TerrainFar", "CountrysideFar", not solid). Ground, road and terrain are
// solid and on `roadLayer`, so loose cargo that falls anywhere fails the level.
void BuildRoadScenery(engine::Engine& engine, engine::SceneObject* parent, const WorldData& world,
                      int roadLayer);

// Height of the ground under a point: the hills, the rolling country, the
// flat ground's top by the roads and in the places.
float TerrainHeight(const WorldData& world, engine::Vec3 point);

// The drive through `stops` in order over the roads, as one polyline.
// `heading` is the way the rig faces at the first stop.
std::vector<engine::Vec3> RouteThrough(const kits::RoadNetwork& roads,
                                       const std::vector<engine::Vec3>& stops,
                                       std::optional<float> heading);

// Fewer points for a route line: keeps the ends, every bend's shape (a
// point where the heading has turned 4 degrees) and one point every 40 m.
std::vector<engine::Vec3> Thinned(const std::vector<engine::Vec3>& points);

}  // namespace content
