#include <algorithm>

#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

void Renderer::Impl::Light(engine::Engine& e, glm::vec3 eye) {
    Lighting& L = lighting;
    const engine::RenderSettings& rs = e.Render();
    L.sky = Rgb(rs.sky.color);
    L.ambient = Rgb(rs.ambient);
    L.sunColor = {0, 0, 0};
    L.sunDir = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    // A night sky is named so, or dark enough to be one.
    L.night = rs.sky.name.find("Night") != std::string::npos ||
              (L.sky.r + L.sky.g + L.sky.b) / 3.0f < 0.15f;
    struct Lamp {
        float distance;
        glm::vec3 pos, dir, color;
        glm::vec2 rangeSpot;
    };
    std::vector<Lamp> lamps;
    bool sun = false;
    for (engine::Light* l : e.FindComponents<engine::Light>()) {
        const engine::SceneObject& o = l->Object();
        glm::vec3 colour = Rgb(l->color) * l->intensity;
        if (l->kind == engine::Light::Kind::Directional) {
            if (sun) continue;
            sun = true;
            L.sunDir = glm::normalize(G(o.Forward()));
            L.sunColor = colour;
            continue;
        }
        glm::vec3 p = G(o.Position());
        // A headlight's cone: about 30 degrees each side of its axis.
        float spot = l->kind == engine::Light::Kind::Spot ? std::cos(glm::radians(32.0f)) : 0.0f;
        lamps.push_back({glm::distance(p, eye),
                         p,
                         glm::normalize(G(o.Forward())),
                         colour,
                         {std::max(l->range, 0.1f), spot}});
    }
    // The moon lights the night far more dimly than the sun the day, and
    // bluer; the weather gives its colour, the sky its strength.
    if (L.night) L.sunColor *= glm::vec3(0.5f, 0.55f, 0.7f);
    std::sort(lamps.begin(), lamps.end(),
              [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
    L.lightCount = static_cast<int>(std::min<size_t>(lamps.size(), kMaxLights));
    for (int i = 0; i < L.lightCount; ++i) {
        L.lightPos[i] = lamps[i].pos;
        L.lightDir[i] = lamps[i].dir;
        L.lightColor[i] = lamps[i].color;
        L.lightRangeSpot[i] = lamps[i].rangeSpot;
    }
    // Weather: rain and snow grey the sky and close the fog in.
    bool rain = false, snow = false;
    for (engine::ParticleEffect* p : e.FindComponents<engine::ParticleEffect>()) {
        rain = rain || p->effect == "rain";
        snow = snow || p->effect == "snow";
    }
    L.fogDensity = 0.0025f;
    if (rain || snow) {
        float grey = (L.sky.r + L.sky.g + L.sky.b) / 3.0f;
        L.sky = glm::mix(L.sky, glm::vec3(grey * 0.8f + 0.1f), 0.7f);
        L.sunColor *= 0.45f;
        L.fogDensity = snow ? 0.011f : 0.009f;
    }
    L.fogColor = L.sky;
}

// Past this distance the fog has turned everything into the sky's own colour
// (what the view is cleared to), so nothing there need be sent.
float Renderer::Impl::FarPlane(float limit) const {
    if (lighting.fogDensity <= 0.0f || lighting.fogColor != lighting.sky) return limit;
    // 1 - exp(-(d x)^2) > 0.9988 from here on: under a third of a step of an
    // 8-bit colour.
    return std::clamp(2.6f / lighting.fogDensity, 50.0f, limit);
}

}  // namespace window
