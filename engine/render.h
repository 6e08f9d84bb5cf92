// engine/render: what the scene looks like: sky, ambient light, lights,
// cameras, lines, animations. Headless runs keep the state; a window draws it.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A material is named; the window maps names to looks.
struct Material {
    std::string name;
    Color color{};
    bool operator==(const Material&) const = default;
};

struct RenderSettings {
    Material sky{"DefaultSky", {0.5f, 0.7f, 1.0f, 1.0f}};
    Color ambient{0.4f, 0.4f, 0.4f, 1.0f};
};

class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    enum class Kind { Directional, Point, Spot };
    Kind kind = Kind::Directional;
    Color color{};
    float intensity = 1.0f;
    float range = 10.0f;
};

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    // When above 0, a tall window widens the vertical field so the view is
    // at least this wide (degrees): a set framed for landscape keeps all of
    // its width on a phone held upright.
    float minHorizontalFieldOfView = 0.0f;
    int depth = 0;
    // A camera on a screen widget has no place in the world: when this is
    // set it sees from that object's place instead (a mirror from its
    // housing, the map over the truck). The id tells a window whether the
    // object still exists.
    void LookFrom(SceneObject* o);
    SceneObject* lookFrom = nullptr;
    uint64_t lookFromId = 0;
};

// A polyline through world points, with widths and colours at its two ends.
class LineRenderer : public Component {
    ENGINE_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> points;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor{};
    Color endColor{};
    void SetPointCount(size_t n) { points.resize(n); }
    void SetPoint(size_t i, Vec3 p) {
        if (i < points.size()) points[i] = p;
    }
};

// An animation clip player (wheels turning, a door opening): it runs while enabled.
class Animation : public Component {
    ENGINE_COMPONENT(Animation)
public:
    std::string clip;
    float speed = 1.0f;
    float phase = 0.0f;  // advances with game time while enabled

protected:
    void Update() override;
};

// A visible shape for the window (box or mesh by name), tinted by a material.
class MeshView : public Component {
    ENGINE_COMPONENT(MeshView)
public:
    std::string mesh = "box";
    Vec3 size{1, 1, 1};
    Material material{};
};

class ParticleEffect : public Component {
    ENGINE_COMPONENT(ParticleEffect)
public:
    std::string effect;
    float rate = 100.0f;
    // Starts one burst of the effect from its beginning.
    void Play() { ++plays_; }
    int PlayCount() const { return plays_; }

private:
    int plays_ = 0;
};

}  // namespace engine
