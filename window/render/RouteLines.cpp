#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log.h"
#include "engine/physics.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

namespace {

// One chevron every few metres along the line, near the eye only (the
// fog hides the rest), each as wide as a lane's middle third.
template <class OnRoad>
void AddChevrons(std::vector<FlatVertex>& out, const engine::LineRenderer& lr, size_t count,
                 OnRoad onRoad, float alpha, glm::vec3 eye) {
    constexpr float kSpacing = 4.5f, kReach = 140.0f, kHalfWidth = 0.6f;
    const glm::vec4 c0(lr.startColor.r, lr.startColor.g, lr.startColor.b, lr.startColor.a);
    const glm::vec4 c1(lr.endColor.r, lr.endColor.g, lr.endColor.b, lr.endColor.a);
    const float n = static_cast<float>(count - 1);
    float carry = 0.0f;  // the distance into the next segment of the next chevron
    for (size_t i = 0; i + 1 < count; ++i) {
        const glm::vec3 a = onRoad(i), b = onRoad(i + 1);
        glm::vec3 d = b - a;
        d.y = 0;
        const float length = glm::length(d);
        if (length < 1e-4f) continue;
        d /= length;
        const glm::vec3 side(d.z, 0, -d.x);
        float at = carry;
        for (; at < length; at += kSpacing) {
            const glm::vec3 p = glm::mix(a, b, at / length) + glm::vec3(0, 0.06f, 0);
            // Those right under the eye would loom over the controls.
            const float away = glm::distance(p, eye);
            if (away > kReach || away < 9.0f) continue;
            glm::vec4 col = glm::mix(c0, c1, (static_cast<float>(i) + at / length) / n);
            col.a *= alpha;
            auto q = [&](float x, float z) { return p + side * (x * kHalfWidth) + d * z; };
            // Two arms meeting at the tip, ahead along the line.
            for (float s : {-1.0f, 1.0f}) {
                const glm::vec3 v[4] = {q(0, 0.55f), q(s, -0.1f), q(s, -0.5f), q(0, 0.15f)};
                for (int k : {0, 1, 2, 0, 2, 3})
                    out.push_back({v[k].x, v[k].y, v[k].z, col.r, col.g, col.b, col.a});
            }
        }
        carry = at - length;
    }
}

}  // namespace

// Route lines lie on what is under them. In the driver's view a line is a
// slim row of chevrons down the road, pointing the way and leaving the
// lane, its markings and the traffic in sight; the map draws it as a
// bold ribbon.
void Renderer::Impl::AddLines(engine::Engine& e, float alpha, bool chevrons, glm::vec3 eye) {
    // The points stand where the game's objects stand (a zone's centre,
    // the truck itself); the ribbon is laid on the road below them, so it
    // never cuts through a truck or floats at a zone's height.
    const engine::Physics& physics = e.GetPhysics();
    const int road = physics.NameToLayer("Road");
    auto roadHeight = [&](engine::Vec3 p) {
        engine::Vec3 from{p.x, p.y + 6.0f, p.z};
        for (int tries = 0; tries < 4; ++tries) {
            engine::RaycastHit hit;
            if (!physics.Raycast(from, {0, -1, 0}, 30.0f, hit)) break;
            if (hit.object && hit.object->layer == road) return hit.point.y;
            from = {p.x, hit.point.y - 0.01f, p.z};
        }
        return p.y;
    };
    if (lineGround.size() > 256) lineGround.clear();  // lines of scenes long gone
    for (engine::LineRenderer* lr : e.FindComponents<engine::LineRenderer>()) {
        const auto& pts = lr->points;
        if (pts.size() < 2) continue;
        // Heights are looked up again only for points that moved.
        LineGround& g = lineGround[lr->Object().Id()];
        g.heights.resize(pts.size());
        g.points.resize(pts.size(), {1e30f, 1e30f, 1e30f});
        for (size_t i = 0; i < pts.size(); ++i) {
            const engine::Vec3& p = pts[i];
            if (g.points[i].x != p.x || g.points[i].y != p.y || g.points[i].z != p.z) {
                g.points[i] = p;
                g.heights[i] = roadHeight(p);
            }
        }
        auto onRoad = [&](size_t i) { return glm::vec3(pts[i].x, g.heights[i], pts[i].z); };
        const float n = static_cast<float>(pts.size() - 1);
        if (chevrons) {
            AddChevrons(flatVerts, *lr, pts.size(), onRoad, alpha, eye);
            continue;
        }
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            glm::vec3 a = onRoad(i), b = onRoad(i + 1);
            glm::vec3 d = b - a;
            d.y = 0;
            if (glm::length(d) < 1e-4f) continue;
            glm::vec3 side = glm::normalize(glm::vec3(d.z, 0, -d.x));
            float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
            float w0 = glm::mix(lr->startWidth, lr->endWidth, t0) * 0.5f;
            float w1 = glm::mix(lr->startWidth, lr->endWidth, t1) * 0.5f;
            auto col = [&](float t) {
                return glm::mix(
                    glm::vec4(lr->startColor.r, lr->startColor.g, lr->startColor.b,
                              lr->startColor.a),
                    glm::vec4(lr->endColor.r, lr->endColor.g, lr->endColor.b, lr->endColor.a), t);
            };
            glm::vec4 c0 = col(t0), c1 = col(t1);
            c0.a *= alpha;
            c1.a *= alpha;
            glm::vec3 lift(0, 0.08f, 0);
            glm::vec3 q[4] = {a - side * w0 + lift, a + side * w0 + lift, b + side * w1 + lift,
                              b - side * w1 + lift};
            glm::vec4 qc[4] = {c0, c0, c1, c1};
            for (int k : {0, 1, 2, 0, 2, 3})
                flatVerts.push_back({q[k].x, q[k].y, q[k].z, qc[k].r, qc[k].g, qc[k].b, qc[k].a});
        }
    }
}

}  // namespace window
