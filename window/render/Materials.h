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

// Metres from the eye within which a material holding "Detail" is drawn:
// posts, rails, fences, windows and signs are a few pixels beyond it, and
// they hold most of the scenery's triangles. The map leaves them out.
constexpr float kDetailReach = 230.0f;
// ... and one holding "WideDetail" (windows, which make a town of its blocks).
constexpr float kWideDetailReach = 420.0f;
// What has a simpler look for the distance (a tree, a block) is drawn in
// its full look, "Near" in its material's name, within this many metres,
// and in its simple one, "Distant", from a little short of it on (the two
// overlap rather than leave a gap). The map takes the distant look.
constexpr float kNearReach = 260.0f;
constexpr float kDistantFrom = kNearReach - 20.0f;

// What a material's name says about its look: the pattern on it, its glow
// and at what distances from the eye it is drawn: within `reach` (0: as far
// as the view reaches) and from `from` on.
struct MaterialLook {
    int layer = kPlainLayer;
    Glow glow = Glow::None;
    float reach = 0.0f;
    float from = 0.0f;
    // The small things and the far looks throw no sun shadow: the shadow
    // covers a few tens of metres round the eye, where a post's shadow is a
    // few pixels and a far look is never drawn, and they cost it triangles.
    bool castsShadow = true;
    // The generated scenery ("Scenery" in the name) is closed and wound the
    // way it faces, and seen from outside only: a view skips its triangles
    // that face away, about half of them, before they are set up.
    bool oneSided = false;
};
// `height` is the drawn height in metres: a concrete block of kBuildingHeight
// and more is a building and shows a façade.
constexpr float kBuildingHeight = 5.0f;
MaterialLook LookOf(std::string_view material, float height);

}  // namespace window::render
