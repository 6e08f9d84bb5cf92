#include "desktop/IconPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace desktop {

namespace {

struct Colour {
    float r, g, b, a;
};

// The picture on a unit square, y down: what colour a point is, before
// smoothing. Every size is drawn from this one description.
bool InRoundedSquare(float x, float y) {
    constexpr float kMargin = 0.03f, kRadius = 0.2f;
    const float lo = kMargin + kRadius, hi = 1.0f - kMargin - kRadius;
    const float dx = std::max({lo - x, 0.0f, x - hi});
    const float dy = std::max({lo - y, 0.0f, y - hi});
    if (x < kMargin || x > 1.0f - kMargin || y < kMargin || y > 1.0f - kMargin) return false;
    return dx * dx + dy * dy <= kRadius * kRadius;
}

bool InBox(float x, float y, float x0, float y0, float x1, float y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

bool InCircle(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// A tractor unit pulling a box trailer, facing right, seen from the side.
Colour PointColour(float x, float y) {
    if (!InRoundedSquare(x, y)) return {0, 0, 0, 0};
    // Sunset orange, darker toward the road.
    const float t = std::clamp(y, 0.0f, 1.0f);
    const Colour ground{0.96f - 0.25f * t, 0.58f - 0.28f * t, 0.12f, 1};
    const Colour body{0.11f, 0.12f, 0.15f, 1};
    const Colour glass{0.62f, 0.8f, 0.95f, 1};
    const Colour hub{0.75f, 0.76f, 0.8f, 1};

    constexpr float kAxleY = 0.7f, kWheel = 0.075f;
    const std::array<float, 3> axles{0.27f, 0.44f, 0.76f};
    for (float ax : axles) {
        if (InCircle(x, y, ax, kAxleY, kWheel * 0.38f)) return hub;
        if (InCircle(x, y, ax, kAxleY, kWheel)) return body;
    }
    if (InBox(x, y, 0.12f, 0.27f, 0.6f, 0.6f)) return body;   // trailer
    if (InBox(x, y, 0.58f, 0.6f, 0.86f, 0.66f)) return body;  // chassis
    if (InBox(x, y, 0.12f, 0.6f, 0.6f, 0.64f)) return body;   // trailer floor
    // The cab, its windscreen corner cut off, with a side window.
    if (InBox(x, y, 0.63f, 0.36f, 0.88f, 0.64f) && (x - 0.78f) <= (y - 0.36f) * 1.1f) {
        if (InBox(x, y, 0.67f, 0.41f, 0.78f, 0.5f) && (x - 0.74f) <= (y - 0.41f) * 1.1f)
            return glass;
        return body;
    }
    if (InBox(x, y, 0.64f, 0.24f, 0.67f, 0.36f)) return body;  // exhaust stack
    return ground;
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<uint8_t> PaintIcon(int size) {
    if (size < 1) return {};
    // Four by four samples a pixel smooth the edges at the small sizes.
    constexpr int kSamples = 4;
    const auto n = static_cast<size_t>(size);
    std::vector<uint8_t> pixels(n * n * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x =
                        (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) /
                        static_cast<float>(size);
                    const float y =
                        (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) /
                        static_cast<float>(size);
                    const Colour c = PointColour(x, y);
                    // Colours add up weighted by cover, so the rim does not darken.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            uint8_t* out = &pixels[(static_cast<size_t>(py) * n + static_cast<size_t>(px)) * 4];
            const float cover = a / (kSamples * kSamples);
            out[0] = a > 0 ? Byte(r / a) : 0;
            out[1] = a > 0 ? Byte(g / a) : 0;
            out[2] = a > 0 ? Byte(b / a) : 0;
            out[3] = Byte(cover);
        }
    }
    return pixels;
}

}  // namespace desktop
