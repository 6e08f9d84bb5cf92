// window: the small set of shapes the renderer makes itself (box, cylinder,
// wedge, wheel, ...). Each is a unit shape centred on its origin that a
// MeshView's size stretches; a MeshView whose mesh names an entry of the
// engine's mesh library draws that entry instead.
#pragma once

#include <string_view>

#include "engine/math.h"
#include "engine/mesh.h"

namespace window {

// How the fragment stage decorates a shape.
enum class Surface {
    Plain,
    Road,    // asphalt with painted lane markings, laid out in metres
    Hidden,  // stand-ins that carry logic only (the outside shell, the cab interior)
};

struct Shape {
    const engine::MeshData* mesh = nullptr;  // null: nothing to draw
    Surface surface = Surface::Plain;
    // Guides drawn over the world (the direction arrow) throw no shadow.
    bool castsShadow = true;
};

// The generated shape for a mesh name and size. Unknown names fall back to a
// box so that a new prop is at least seen. A cylinder's axis is the side of
// `size` that differs most from the other two (a tank lies along its length,
// a turntable stands on its flat face).
Shape GeneratedShape(std::string_view name, engine::Vec3 size);

// The shapes themselves, built once.
const engine::MeshData& UnitBox();
const engine::MeshData& UnitCylinder(int axis);  // 0 = x, 1 = y, 2 = z
const engine::MeshData& UnitWedge();
const engine::MeshData& UnitWheel();
const engine::MeshData& UnitArrow();
const engine::MeshData& UnitSphere();
const engine::MeshData& UnitCar();
const engine::MeshData& UnitVan();

// Normals by face for a mesh that comes without them.
void ComputeNormals(engine::MeshData& mesh);

}  // namespace window
