#include "kits/autopilot/PathGeometry.h"

#include <algorithm>
#include <cmath>

namespace kits {

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
// Route points farther apart than this are filled in, so that a corner of a
// coarse route reads as the tight bend it is.
constexpr float kSampleSpacing = 2.0f;
constexpr float kCurvatureSpread = 3.0f;

Vec3 RightOf(float headingRad) { return {std::cos(headingRad), 0, -std::sin(headingRad)}; }
float Wrap2Pi(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

struct Sample {
    Vec3 position;
    float limit;
};

std::vector<Sample> Resampled(const std::vector<Vec3>& points, const std::vector<float>& limits) {
    std::vector<Sample> out;
    auto limitAt = [&](size_t i) {
        return i < limits.size() && std::isfinite(limits[i]) && limits[i] > 0 ? limits[i] : 1e9f;
    };
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            Vec3 a = points[i - 1], b = points[i];
            float len = engine::Distance(a, b);
            if (len < 1e-3f) continue;
            int pieces = static_cast<int>(std::ceil(len / kSampleSpacing));
            for (int k = 1; k < pieces; ++k)
                out.push_back(
                    {engine::Lerp(a, b, static_cast<float>(k) / static_cast<float>(pieces)),
                     limitAt(i - 1)});
        }
        out.push_back({points[i], limitAt(i)});
    }
    return out;
}

}  // namespace

float HeadingRad(engine::Vec3 d) { return std::atan2(d.x, d.z); }

std::vector<PathPoint> MakePath(const std::vector<Vec3>& points, const std::vector<float>& limits) {
    std::vector<Sample> pts = Resampled(points, limits);
    std::vector<PathPoint> path(pts.size());
    float s = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) s += engine::Distance(Flat(pts[i].position), Flat(pts[i - 1].position));
        path[i].position = pts[i].position;
        path[i].limit = pts[i].limit;
        path[i].distance = s;
    }
    // Curvature through each point and the points a few metres either side
    // (the circle through three points: 2 sin(turn) / chord), signed + for a
    // right-hand bend. The spread keeps filled-in straight pieces between
    // coarse samples of an arc from reading as kinks.
    size_t back = 0, ahead = 0;
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        while (back + 1 < i && path[i].distance - path[back + 1].distance >= kCurvatureSpread)
            ++back;
        if (ahead <= i) ahead = i + 1;
        while (ahead + 1 < path.size() &&
               path[ahead].distance - path[i].distance < kCurvatureSpread)
            ++ahead;
        Vec3 a = Flat(path[i].position - path[back].position);
        Vec3 b = Flat(path[ahead].position - path[i].position);
        float la = a.Length(), lb = b.Length();
        Vec3 chord = Flat(path[ahead].position - path[back].position);
        float lc = chord.Length();
        if (la < 1e-4f || lb < 1e-4f || lc < 1e-4f) continue;
        float cross = a.z * b.x - a.x * b.z;  // + when b turns right of a
        path[i].curvature = 2.0f * cross / (la * lb * lc);
    }
    return path;
}

std::vector<Vec3> TurnPath(Vec3 from, float fromHeading, Vec3 to, float toHeading, float radius,
                           float step) {
    const float r = std::max(radius, 0.5f);
    step = std::max(step, 0.25f);
    const float h0 = fromHeading * engine::kDegToRad, h1 = toHeading * engine::kDegToRad;
    Vec3 p0 = Flat(from), p1 = Flat(to);
    struct Plan {
        float length = 1e30f;
        float s0 = 0, s1 = 0, tangent = 0, arc0 = 0, arc1 = 0;
    } best;
    // Arc (turning s0: +1 right, -1 left), straight, arc (s1): every pairing,
    // the shortest that exists wins.
    for (float s0 : {1.0f, -1.0f}) {
        for (float s1 : {1.0f, -1.0f}) {
            Vec3 c0 = p0 + RightOf(h0) * (s0 * r);
            Vec3 c1 = p1 + RightOf(h1) * (s1 * r);
            Vec3 d = c1 - c0;
            float dl = d.Length();
            float tangent = 0, straight = 0;
            if (s0 == s1) {
                if (dl < 1e-4f) {
                    tangent = h1;  // one circle: the arc alone
                } else {
                    tangent = HeadingRad(d);
                    straight = dl;
                }
            } else {
                if (dl < 2 * r) continue;
                straight = std::sqrt(dl * dl - 4 * r * r);
                tangent = HeadingRad(d) + std::atan2(2 * s0 * r, straight);
            }
            float arc0 = Wrap2Pi(s0 * (tangent - h0));
            float arc1 = Wrap2Pi(s1 * (h1 - tangent));
            float length = r * (arc0 + arc1) + straight;
            if (length < best.length) best = {length, s0, s1, tangent, arc0, arc1};
        }
    }
    std::vector<Vec3> out{p0};
    auto arc = [&](Vec3 start, float heading, float sign, float amount) {
        Vec3 c = start + RightOf(heading) * (sign * r);
        int pieces = static_cast<int>(std::ceil(amount * r / step));
        for (int k = 1; k <= pieces; ++k) {
            float h = heading + sign * amount * static_cast<float>(k) / static_cast<float>(pieces);
            out.push_back(c - RightOf(h) * (sign * r));
        }
    };
    if (best.length < 1e29f) {
        arc(p0, h0, best.s0, best.arc0);
        Vec3 c1 = p1 + RightOf(h1) * (best.s1 * r);
        Vec3 t1 = c1 - RightOf(best.tangent) * (best.s1 * r);
        out.push_back(t1);
        arc(t1, best.tangent, best.s1, best.arc1);
    }
    out.back() = p1;
    for (Vec3& p : out) p.y = to.y;
    return out;
}

}  // namespace kits
