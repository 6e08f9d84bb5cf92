#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

namespace {

constexpr int kSize = 256;  // texels along a tile's side

// Value noise on a lattice that wraps every `period` cells, so that a tile
// repeats without a seam.
float Lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return Hash(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u, seed);
}

float Noise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves of noise over the tile (u, v in [0, 1)), from `period` cells up;
// in [0, 1], about 0.5 on average.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u * static_cast<float>(period), v * static_cast<float>(period), period,
                           seed + static_cast<uint32_t>(o));
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

struct Texel {
    float r, g, b, a;
};

// Each pattern multiplies the material's colour; about 0.8 on average, which
// the shader scales back to 1, so a surface keeps its colour overall.
Texel Pattern(int layer, float u, float v, int x, int y) {
    switch (layer) {
        case kGrassLayer: {
            const float patch = Fbm(u, v, 2, 5, 11);
            const float blade = Noise(u * 128.0f, v * 128.0f, 128, 12);
            const float k = 0.8f * (0.8f + 0.3f * (patch - 0.5f) + 0.2f * (blade - 0.5f) + 0.1f);
            return {k * (0.95f + 0.1f * patch), k, k * 0.9f, 1};
        }
        case kAsphaltLayer: {
            const float grain = Noise(u * 128.0f, v * 128.0f, 128, 21);
            // Worn, lighter patches where the wheels run, and darker mends.
            const float wear = Fbm(u, v, 3, 3, 22);
            float k = 0.8f * (0.88f + 0.22f * (grain - 0.5f));
            k *= 1.0f + 0.22f * std::clamp((wear - 0.55f) * 5.0f, 0.0f, 1.0f) -
                 0.15f * std::clamp((0.35f - wear) * 8.0f, 0.0f, 1.0f);
            return {k, k, k * 1.02f, 1};
        }
        case kConcreteLayer: {
            float k = 0.8f * (0.88f + 0.24f * Fbm(u, v, 8, 4, 31));
            // Slab joints, two slabs to a tile.
            if (x % (kSize / 2) < 2 || y % (kSize / 2) < 2) k *= 0.72f;
            return {k, k, k * 0.98f, 1};
        }
        case kGravelLayer: {
            const float stone = Noise(u * 64.0f, v * 64.0f, 64, 41);
            const float fine = Noise(u * 128.0f, v * 128.0f, 128, 42);
            const float k = 0.8f * (0.55f + 0.7f * stone * stone + 0.2f * (fine - 0.5f));
            return {k * 1.02f, k, k * 0.95f, 1};
        }
        case kWaterLayer: {
            const float ripple = Fbm(u, v, 8, 3, 51);
            const float k = 0.8f * (0.82f + 0.36f * ripple);
            return {k * 0.92f, k * 0.98f, std::min(k * 1.1f, 1.0f), 1};
        }
        case kFacadeLayer: {
            // Two storeys of two windows to a tile; some rooms are lit at night.
            const int cx = x / (kSize / 2), cy = y / (kSize / 2);
            const int wx = x % (kSize / 2), wy = y % (kSize / 2);
            const float wall = 0.8f * (0.9f + 0.2f * Fbm(u, v, 8, 3, 61));
            const bool glass = wx >= 28 && wx < 100 && wy >= 36 && wy < 104;
            if (!glass) return {wall, wall, wall, 0};
            const bool lit = Hash(static_cast<uint32_t>(cy * 2 + cx), 62) > 0.35f;
            const float shine = 0.35f + 0.1f * static_cast<float>(wy - 36) / 68.0f;
            return {shine * 0.85f, shine * 0.95f, shine * 1.15f, lit ? 1.0f : 0.0f};
        }
        default:
            return {0.8f, 0.8f, 0.8f, 1};
    }
}

}  // namespace

bool SoftwareRenderer() {
    const std::string name = GlRendererName();
    if (name.empty()) return true;
    const std::string_view r(name);
    return r.find("llvmpipe") != std::string_view::npos ||
           r.find("softpipe") != std::string_view::npos ||
           r.find("SwiftShader") != std::string_view::npos;
}

namespace {

uint8_t Byte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

namespace render {

MaterialLook LookOf(std::string_view name, float height) {
    auto has = [&](std::string_view s) { return name.find(s) != std::string_view::npos; };
    MaterialLook look;
    // Lit lamps glow always; windows and night lamps only after dark.
    if (name.starts_with("Glow") || has("Emissive"))
        look.glow = Glow::Always;
    else if (name.starts_with("NightGlow") || has("Window"))
        look.glow = Glow::AtNight;
    if (has("WideDetail"))
        look.reach = kWideDetailReach;
    else if (has("Detail"))
        look.reach = kDetailReach;
    else if (has("Near"))
        look.reach = kNearReach;
    if (has("Distant")) look.from = kDistantFrom;
    look.castsShadow = !has("Detail") && !has("Distant");
    look.oneSided = has("Scenery");
    if (has("Grass") || has("Terrain") || has("Verge") || has("Field") || has("Lawn"))
        look.layer = kGrassLayer;
    else if (has("Asphalt") || name == "Road" || has("RoadSurface"))
        look.layer = kAsphaltLayer;
    else if (has("Gravel"))
        look.layer = kGravelLayer;
    else if (has("Water"))
        look.layer = kWaterLayer;
    else if (has("Facade") || has("Building"))
        look.layer = kFacadeLayer;
    else if (has("Concrete") || has("Pavement") || has("Slab") || has("Quay"))
        // A concrete block a storey and more high is a building.
        look.layer = has("Concrete") && height >= kBuildingHeight ? kFacadeLayer : kConcreteLayer;
    return look;
}

}  // namespace render

void Renderer::Impl::MakeSurfaces() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4 * kSurfaceLayers);
    size_t i = 0;
    for (int layer = 0; layer < kSurfaceLayers; ++layer)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / kSize;
                const float v = (static_cast<float>(y) + 0.5f) / kSize;
                const Texel t = Pattern(layer, u, v, x, y);
                pixels[i++] = Byte(t.r);
                pixels[i++] = Byte(t.g);
                pixels[i++] = Byte(t.b);
                pixels[i++] = Byte(t.a);
            }
    glGenTextures(1, &surfaces);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kSize, kSize, kSurfaceLayers, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The road and the ground seen at a low angle stay sharp further off
    // where the driver filters along the slant in hardware. Mesa's software
    // renderer offers it too, at several times the cost of the whole frame:
    // there the blur of the plain mipmaps is the better trade.
    if (HasGlExtension("GL_EXT_texture_filter_anisotropic") && !SoftwareRenderer()) {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(most, 4.0f));
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

}  // namespace window
