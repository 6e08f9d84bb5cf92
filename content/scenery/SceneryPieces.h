// content/scenery: the pieces of generated scenery. A piece is a kind, a
// transform (where its footprint's centre stands, its heading, its size) and
// a colour: the whole of what a renderer needs to draw it, as one instance of
// its kind's mesh, and what the physics needs to make it solid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace content {

enum class PieceKind : uint8_t {
    Building,
    Window,
    ShopFront,
    Pavement,
    StreetLamp,
    TrafficLight,
    Field,
    CropRow,
    Silo,
    Fence,
    HayBale,
    Terrace,
    RockPile,
    Conveyor,
    Water,
    Quay,
    QuayWall,
    Crane,
    Container,
    ParkedTrailer,
    YardSlab,
    YardLine,
    Canopy,
    Pump,
    PriceSign,
    Tree,
    Hedge,
    Post,
    GuardRail,
    DirectionSign,
    SpeedSign,
    HorizonHill,
    Fountain,
    Gravel,
    Count
};

// How a kind of piece stands in the world.
struct PieceTraits {
    const char* name;  // also the name of its mesh, "Scenery<name>"
    bool solid;        // has a collider
    bool ground;       // a surface to drive on (layer "Road"), not an obstacle
    // The collider's share of the piece's footprint (a tree's trunk, a lamp's post).
    float solidShare;
};
const PieceTraits& TraitsOf(PieceKind kind);

struct SceneryPiece {
    PieceKind kind = PieceKind::Building;
    engine::Vec3 position{};  // centre of the footprint, at the foot of the piece
    float yaw = 0;            // degrees, 0 faces +z
    engine::Vec3 size{1, 1, 1};
    engine::Color color{1, 1, 1, 1};
    std::string label;  // what a sign says
};

}  // namespace content
