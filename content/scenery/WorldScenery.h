// content/scenery: the world of the driving scene: the ground and roads
// (RoadScenery), the generated scenery's colliders and, with a window, its
// meshes: every kind of piece has one mesh of its own, and the pieces are
// merged per grid cell into static batches that the renderer culls per cell.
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

// The parts of the scenery's look, each merged per grid cell into a mesh of
// its own: the bulk of the places (ground, containers, rocks), seen from
// afar, in both the near and the far look of its cell; what has a simpler
// look for the distance (trees, blocks, crop rows, hedges, paving) in its
// full look near the eye and in the simple one beyond; the
// small things (posts, rails, fences, signs, lamps, pavements) drawn only
// near the eye; the windows, seen from further, those lit after dark apart
// from the dark ones; and the lamps' heads, which glow after dark.
enum class LookPart { Bulk, Near, Distant, Detail, Windows, DarkWindows, Lamps };
LookPart PartOf(PieceKind kind);
// Whether a window's room is lit after dark (about three in five are).
bool LitAtNight(const SceneryPiece& window);

// Which faces of a port's container are hidden by its neighbours: another
// container stacked on it, and on either long side (-x, +x) a stack beside
// it, the width of an aisle's gap away at most, that stands as high as it.
// One entry per piece; only containers standing square (yaw 0) are covered.
struct ContainerCover {
    bool above = false, left = false, right = false;
};
std::vector<ContainerCover> CoverOf(const std::vector<SceneryPiece>& pieces);

// Builds the ground, the roads and the scenery under `world`: "Scenery" with
// "Solid" (the pieces' colliders, on "Default"), "Paving" and "Gravel" (the
// pieces one drives on, on `roadLayer`), each merged per grid cell, and,
// unless the run is headless, "Looks": per grid cell a mesh view for each
// part of the look that stands there ("SceneryNear_<x>_<z>",
// "SceneryDistant_", "SceneryDetail_", "SceneryWindows_", "SceneryPanes_"
// and "SceneryLamps_" in engine.Meshes()), with materials named so that the
// renderer knows how far each is seen and what glows ("SceneryNear",
// "SceneryDistant", "SceneryDetail", "SceneryWideDetailWindows",
// "NightGlowSceneryLamps", ...).
void BuildWorldScenery(engine::Engine& engine, engine::SceneObject* world, const GameData& data,
                       int roadLayer);

// Each kind's own mesh, in metres for the kind's usual size (what an
// instance of it stretches), and the pieces of one kind merged into one mesh.
const engine::MeshData& KindMeshOf(PieceKind kind);
engine::MeshData MergedMesh(const std::vector<SceneryPiece>& pieces, PieceKind kind);
// Adds one piece, placed, sized and coloured, to a mesh: every part of it.
void AppendPiece(engine::MeshData& mesh, const SceneryPiece& piece);

// What a wheel feels on grass, on the firm verge beside the roads and on gravel.
engine::Surface GrassSurface();
engine::Surface VergeSurface();
engine::Surface GravelSurface();

}  // namespace content
