#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log.h"
#include "engine/physics.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

// Rain streaks and snow flakes fill a box that travels with the eye;
// bursts (confetti, a truck appearing) fly out from their object for two
// seconds after each Play.
// Exhaust smoke and dust: soft puffs that rise, spread, fade and fall
// behind whatever carries them. `rate` says how many of them show.
void Renderer::Impl::AddPuffs(const engine::ParticleEffect& p, float t, glm::vec3 eye,
                              std::vector<FlatVertex>& out) {
    constexpr int kPuffs = 28;
    const bool smoke = p.effect == "exhaust";
    const float life = smoke ? 1.6f : 1.1f;
    const float share = std::clamp(p.rate / 46.0f, 0.0f, 1.0f);
    if (share <= 0.0f) return;
    const glm::vec3 at = G(p.Object().Position());
    if (glm::distance(at, eye) > 120.0f) return;
    glm::vec3 carried(0.0f);
    for (const engine::SceneObject* o = &p.Object(); o; o = o->Parent())
        if (const auto* body = o->Get<engine::RigidBody>()) {
            carried = G(body->Velocity());
            break;
        }
    glm::vec3 f = forward;
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f) + glm::vec3(1e-4f));
    const glm::vec3 up = glm::normalize(glm::cross(f, right));
    // Lit like the world round them: dark at night, not glowing.
    const glm::vec3 light =
        glm::clamp(lighting.ambient + lighting.sunColor * 0.6f, glm::vec3(0.0f), glm::vec3(1.0f));
    const glm::vec3 tint =
        light * (smoke ? glm::vec3(0.32f, 0.32f, 0.34f) : glm::vec3(0.62f, 0.55f, 0.45f));
    for (int i = 0; i < kPuffs; ++i) {
        const auto u = static_cast<uint32_t>(i) + static_cast<uint32_t>(p.Id() * 131u);
        if (Hash(u, 20) > share) continue;
        const float age = std::fmod(t + Hash(u, 21) * life, life);
        const float k = age / life;
        glm::vec3 drift(Hash(u, 22) - 0.5f, smoke ? 1.6f : 0.5f, Hash(u, 23) - 0.5f);
        // What carries the source has moved on since the puff left it.
        const glm::vec3 c = at + drift * age - carried * age;
        const float r = (smoke ? 0.18f : 0.35f) + k * (smoke ? 0.7f : 1.2f);
        const float a = (smoke ? 0.55f : 0.3f) * (1.0f - k) * std::min(k * 8.0f, 1.0f);
        // A hexagon, its rim fading out, reads as a soft round puff.
        for (int s6 = 0; s6 < 6; ++s6) {
            const float a0 = static_cast<float>(s6) * engine::kPi / 3.0f;
            const float a1 = a0 + engine::kPi / 3.0f;
            const glm::vec3 p0 = c + (right * std::cos(a0) + up * std::sin(a0)) * r;
            const glm::vec3 p1 = c + (right * std::cos(a1) + up * std::sin(a1)) * r;
            out.push_back({c.x, c.y, c.z, tint.r, tint.g, tint.b, a});
            out.push_back({p0.x, p0.y, p0.z, tint.r, tint.g, tint.b, 0.0f});
            out.push_back({p1.x, p1.y, p1.z, tint.r, tint.g, tint.b, 0.0f});
        }
    }
}

void Renderer::Impl::AddParticles(engine::Engine& e, glm::vec3 eye, std::vector<FlatVertex>& points,
                                  std::vector<FlatVertex>& puffs) {
    const float t = static_cast<float>(e.Time());
    for (engine::ParticleEffect* p : e.FindComponents<engine::ParticleEffect>()) {
        const bool rain = p->effect == "rain", snow = p->effect == "snow";
        if (rain || snow) {
            int count = std::clamp(static_cast<int>(p->rate * 2.0f), 0, 4000);
            const float box = 36.0f, height = 24.0f;
            const float speed = rain ? 14.0f : 1.6f;
            for (int i = 0; i < count; ++i) {
                auto u = static_cast<uint32_t>(i);
                float x = std::floor(eye.x / box) * box + Hash(u, 1) * box;
                float z = std::floor(eye.z / box) * box + Hash(u, 2) * box;
                // Wrap each flake into the box around the eye.
                x += (x - eye.x > box * 0.5f) ? -box : (eye.x - x > box * 0.5f ? box : 0);
                z += (z - eye.z > box * 0.5f) ? -box : (eye.z - z > box * 0.5f ? box : 0);
                float fall =
                    std::fmod(Hash(u, 3) * height + t * speed * (0.8f + 0.4f * Hash(u, 4)), height);
                float y = eye.y + height * 0.5f - fall;
                if (rain) {
                    FlatVertex top{x, y, z, 0.75f, 0.8f, 0.9f, 0.55f};
                    FlatVertex bottom{x + 0.05f, y - 0.7f, z, 0.75f, 0.8f, 0.9f, 0.55f};
                    flatVerts.push_back(top);
                    flatVerts.push_back(bottom);
                } else {
                    x += std::sin(t + Hash(u, 5) * 6.28f) * 0.4f;
                    points.push_back({x, y, z, 1, 1, 1, 0.9f});
                }
            }
            continue;
        }
        if (p->effect == "exhaust" || p->effect == "dust") {
            AddPuffs(*p, t, eye, puffs);
            continue;
        }
        Burst& b = bursts[p->Id()];
        if (p->PlayCount() != b.plays) {
            b.plays = p->PlayCount();
            b.started = e.Time();
        }
        float age = static_cast<float>(e.Time() - b.started);
        if (age < 0 || age > 2.0f) continue;
        glm::vec3 at = G(p->Object().Position());
        for (uint32_t i = 0; i < 300; ++i) {
            glm::vec3 v(Hash(i, 6) - 0.5f, 0.6f + Hash(i, 7), Hash(i, 8) - 0.5f);
            glm::vec3 q = at + v * 8.0f * age + glm::vec3(0, -4.9f * age * age, 0);
            points.push_back({q.x, q.y, q.z, Hash(i, 9), Hash(i, 10), Hash(i, 11), 1});
        }
    }
}

}  // namespace window
