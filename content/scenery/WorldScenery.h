// content/scenery: the world of the driving scene: the ground and roads
// (RoadScenery), the generated scenery's colliders and, with a window, its
// meshes: one merged mesh per kind of piece, which the renderer cuts into
// grid chunks and culls per chunk.
#pragma once

#include <vector>

#include "content/scenery/SceneryPieces.h"
#include "engine/component.h"
#include "engine/mesh.h"
#include "engine/physics.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace content {

struct GameData;

// The pieces the scenery was built from, kept on the "Scenery" object: kind,
// transform and colour of each, ready to be drawn as instances.
class SceneryLayout : public engine::Component {
    ENGINE_COMPONENT(SceneryLayout)
public:
    std::vector<SceneryPiece> pieces;
};

// Builds the ground, the roads and the scenery under `world`: "Scenery" with
// "Solid" (the pieces' colliders, on "Default"), "Paving" and "Gravel" (the
// pieces one drives on, on `roadLayer`) and, unless the run is headless, one
// mesh view per kind of piece ("Scenery<Kind>" in engine.Meshes()).
void BuildWorldScenery(engine::Engine& engine, engine::SceneObject* world, const GameData& data,
                       int roadLayer);

// The merged mesh of all pieces of one kind.
engine::MeshData MergedMesh(const std::vector<SceneryPiece>& pieces, PieceKind kind);

// What a wheel feels on grass, gravel and paving.
engine::Surface GrassSurface();
engine::Surface GravelSurface();

}  // namespace content
