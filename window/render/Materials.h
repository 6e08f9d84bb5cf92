// window/render: what a material's name says about how it is drawn, the one
// rule for every kit and scene: the pattern laid on it and whether it shines.
#pragma once

#include <string_view>

namespace window::render {

// The surfaces' patterns, one layer each of the texture array made at start.
enum SurfaceLayer : int {
    kPlainLayer,
    kGrassLayer,
    kAsphaltLayer,
    kConcreteLayer,
    kGravelLayer,
    kWaterLayer,
    kFacadeLayer,
    kSurfaceLayers
};

// How a material shines by itself, chosen by its name: one starting "Glow"
// or holding "Emissive" always (a lit tail lamp); one starting "NightGlow" or
// holding "Window" after dark only (a street lamp's head, a lit room).
enum class Glow { None = 0, Always = 1, AtNight = 2 };

// What a material's name says about its look: the pattern on it and its glow.
struct MaterialLook {
    int layer = kPlainLayer;
    Glow glow = Glow::None;
};
// `height` is the drawn height in metres: a tall concrete block is a building
// and shows a façade.
MaterialLook LookOf(std::string_view material, float height);

}  // namespace window::render
