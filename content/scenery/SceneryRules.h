// content/scenery: what the world's scenery is made of, as world.json says it:
// the areas of the places (a town, a farm, a quarry, a port, a depot, a
// petrol station, woods), the kind of each stretch of road, and the spacing
// rules the generator scatters pieces by. The pieces themselves come from
// ScenerySampler; this file only reads and checks the rules.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math.h"

namespace content {

enum class AreaKind { Town, Farm, Quarry, Port, Depot, Petrol, Woods };

// How the edges of a road are dressed.
enum class StretchKind {
    Country,  // trees, hedges, posts; guard rails on the bends
    Street,   // pavements with kerbs, lamps, rows of buildings
    Hill,     // guard rails all along, posts
    Yard,     // a place's own loop: left to its area
};

// A rectangle of the map, x from..to and z from..to, given to a kind of place.
struct SceneryArea {
    std::string name;
    AreaKind kind = AreaKind::Woods;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float spacing = 20;  // Poisson-disc distance between the area's pieces, metres
};

struct SceneryStretch {
    std::string road;
    StretchKind kind = StretchKind::Country;
    float spacing = 24;  // between pieces along each edge, metres
    float offset = 14;   // from the road's edge to the pieces' line, metres
};

struct SceneryRules {
    uint32_t seed = 1;
    std::vector<SceneryArea> areas;
    // Roads not named here are open country with the default spacing.
    std::vector<SceneryStretch> stretches;
    float horizonDistance = 1300;  // the ring of hills round the map, metres from its middle
    int horizonHills = 28;
};

// Names as world.json spells them.
const char* AreaKindName(AreaKind kind);
const char* StretchKindName(StretchKind kind);

// Reads world.json's "scenery" object (`doc` is the whole file; the road
// names are checked against `roadNames`). On a problem returns false with
// `error` set to one line: the file, the field's path and what was expected.
bool ReadSceneryRules(const nlohmann::json& doc, const std::string& file,
                      const std::vector<std::string>& roadNames, SceneryRules& out,
                      std::string* error);

// The kind of building a world.json building entry is ("block" when not given).
enum class BuildingKind { Block, Shop, Shed, Barn, Crusher, Fountain };
bool ParseBuildingKind(const std::string& text, BuildingKind& kind);
const char* BuildingKindNames();

}  // namespace content
