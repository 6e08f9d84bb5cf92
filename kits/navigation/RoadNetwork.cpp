/*
 * Turns a list of named junctions and roads into sampled centre lines, and answers position and
 * route questions from those samples. Build checks the data, lays each road out as straights and
 * bends, samples it, and last of all files the stretches between samples in a grid. Nearest
 * searches that grid, and FindRoute starts from two Nearest results, searches the road graph and
 * lays lane points along the roads it chose. The queries are const and only read what Build left
 * behind, so the samples and the grid must stay in step. Lengths and distances are horizontal
 * throughout; height is only carried along.
 */
#include "kits/navigation/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <sstream>

namespace kits {

using engine::Vec3;

namespace {

constexpr float kSampleStep = 2.0f;        // metres between centre-line samples
constexpr float kSampleAngle = 5.0f;       // degrees between samples on a bend
constexpr float kBendLateralAccel = 2.0f;  // m/s^2 a laden rig takes a bend with
constexpr float kBrakingDecel = 2.0f;      // m/s^2 of gentle braking into a bend
constexpr float kMinRouteSpeed = 3.0f;     // m/s: the hint never asks for less

// Brings an angle into -180 up to, but not including, 180. fmod keeps the sign of its argument,
// hence the correction for negatives: 190 gives 10 and then -170, while -190 gives -10, 350 and
// then 170.
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vec3 a, Vec3 b) { return Flat(a - b).Length(); }
// Right-hand side of a horizontal heading.
Vec3 RightOf(float heading) { return DirectionOf(heading + 90.0f); }
// Zero when the two horizontal vectors are parallel; FindRoute uses it to solve for the crossing
// of two lane lines.
float Cross2(Vec3 a, Vec3 b) { return a.x * b.z - a.z * b.x; }

// One piece of a road: a straight (curvature 0) or a circular bend.
struct Piece {
    Vec3 start;  // horizontal position (y ignored)
    float heading;
    float length;
    float curvature;  // signed radians per metre
    Vec3 At(float s) const {
        float h = heading * engine::kDegToRad;
        // The bend formula divides by the curvature, so a straight needs its own formula.
        if (std::fabs(curvature) < 1e-7f) return start + DirectionOf(heading) * s;
        // Integrates the direction (sin, cos) of a heading that changes by k per metre. With
        // heading 0, k = 0.1 (radius 10) and s = 15.7, the heading has turned 90 degrees and the
        // point lies 10 m to the right and 10 m ahead.
        float k = curvature;
        return {start.x + (std::cos(h) - std::cos(h + k * s)) / k, 0,
                start.z + (std::sin(h + k * s) - std::sin(h)) / k};
    }
    // Not wrapped: a caller that needs the usual range wraps it, as Build does when it samples.
    float HeadingAt(float s) const { return heading + curvature * s * engine::kRadToDeg; }
};

// The cell of a grid an offset falls in, 0 to `last`: never a cast of a
// number out of an int's range.
int CellIndex(float offset, float cell, int last) {
    const float at = offset / cell;
    // Written as a negated comparison so that NaN also lands in cell 0.
    if (!(at >= 0)) return 0;
    // Compared as floats first, so the cast only sees values below `last`.
    return at >= static_cast<float>(last) ? last : static_cast<int>(at);
}

std::string FieldPath(size_t edge, const char* field, size_t index) {
    std::ostringstream out;
    out << "edges[" << edge << "]." << field << "[" << index << "]";
    return out.str();
}

}  // namespace

// The arguments are x then z, not the usual y then x, which makes +z heading 0 and +x heading 90.
float HeadingOf(Vec3 d) { return std::atan2(d.x, d.z) * engine::kRadToDeg; }
Vec3 DirectionOf(float heading) {
    float h = heading * engine::kDegToRad;
    return {std::sin(h), 0, std::cos(h)};
}

// Works through nodes, then roads, then junction radii, then the grid, since each stage reads the
// one before. The first bad field ends it, and the half-built network is dropped with the local
// variable.
std::optional<RoadNetwork> RoadNetwork::Build(const RoadNetworkDesc& desc, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<RoadNetwork> {
        if (error) *error = what;
        return std::nullopt;
    };
    RoadNetwork net;
    for (size_t i = 0; i < desc.nodes.size(); ++i) {
        const auto& n = desc.nodes[i];
        std::string at = "nodes[" + std::to_string(i) + "].name";
        if (n.name.empty()) return fail(at + ": expected a non-empty name");
        // Looks only among the nodes already accepted, so the later of two equal names is the one
        // reported.
        if (net.FindNode(n.name) >= 0)
            return fail(at + ": expected a unique name, \"" + n.name + "\" repeats");
        net.nodes_.push_back({n, {}, 0});
    }
    for (size_t e = 0; e < desc.edges.size(); ++e) {
        const auto& d = desc.edges[e];
        std::string at = "edges[" + std::to_string(e) + "]";
        if (d.name.empty()) return fail(at + ".name: expected a non-empty name");
        if (net.FindEdge(d.name) >= 0)
            return fail(at + ".name: expected a unique name, \"" + d.name + "\" repeats");
        EdgeInfo info;
        info.desc = d;
        info.from = net.FindNode(d.from);
        info.to = net.FindNode(d.to);
        if (info.from < 0) return fail(at + ".from: expected a node name, got \"" + d.from + "\"");
        if (info.to < 0) return fail(at + ".to: expected a node name, got \"" + d.to + "\"");
        // The negated comparison also rejects NaN, as do the similar checks below.
        if (!(d.width > 0.5f)) return fail(at + ".width: expected a width above 0.5 m");
        if (d.lanes < 1) return fail(at + ".lanes: expected at least 1 lane");
        if (!(d.speedLimit > 0)) return fail(at + ".speedLimit: expected a speed above 0");
        if (d.radii.size() != d.via.size())
            return fail(at + ".radii: expected one radius per via point (" +
                        std::to_string(d.via.size()) + ")");

        // The polyline and the tangent length each corner's bend takes from it.
        std::vector<Vec3> q;
        // The via point d.via[i] becomes q[i + 1], so the corner at q[i] takes its radius from
        // d.radii[i - 1]. The index shifts below all follow from this.
        q.push_back(net.nodes_[static_cast<size_t>(info.from)].desc.position);
        for (const auto& v : d.via) q.push_back(v);
        q.push_back(net.nodes_[static_cast<size_t>(info.to)].desc.position);
        size_t n = q.size();
        std::vector<Vec3> dir(n - 1);
        std::vector<float> segLen(n - 1);
        for (size_t i = 0; i + 1 < n; ++i) {
            segLen[i] = FlatDistance(q[i + 1], q[i]);
            // The direction is found by dividing by this length, so stretches near zero have to be
            // refused first.
            if (segLen[i] < 0.01f) {
                return fail(i == 0 ? at + ".via[0]: expected a point away from the road's start"
                                   : (i + 1 == n - 1
                                          ? at + ".to: expected a node away from the last via point"
                                          : FieldPath(e, "via", i) +
                                                ": expected a point away from the one before"));
            }
            dir[i] = Flat(q[i + 1] - q[i]) / segLen[i];
        }
        // Both stay 0 at the two ends and at corners too slight to need a bend; later steps read a
        // tangent of 0 as "no bend here".
        std::vector<float> tangent(n, 0.0f), turn(n, 0.0f);
        for (size_t i = 1; i + 1 < n; ++i) {
            float r = d.radii[i - 1];
            // The signed turn at the corner, positive to the right. Wrapping matters: from heading
            // 170 to -170 is a turn of 20, not -340.
            float th = WrapDegrees(HeadingOf(dir[i]) - HeadingOf(dir[i - 1]));
            // The tangent length grows without bound as the turn nears 180 degrees.
            if (std::fabs(th) > 170.0f)
                return fail(FieldPath(e, "via", i - 1) + ": expected a corner below 170 degrees");
            // A via point on a straight stretch gets no bend, and its radius is not checked; it
            // still sets a height.
            if (std::fabs(th) < 0.01f) continue;
            if (!(r > 0.5f))
                return fail(FieldPath(e, "radii", i - 1) + ": expected a bend radius above 0.5 m");
            turn[i] = th;
            // The distance from the corner at which the bend leaves each of its two stretches. A
            // 90 degree corner of radius 10 takes 10 m from both; a 60 degree one takes about 5.8
            // m.
            tangent[i] = r * std::tan(std::fabs(th) * 0.5f * engine::kDegToRad);
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            // A stretch must hold the tangents of the bends at both its ends. With 15 m of road
            // between two corners that take 10 m each, 20 m are needed and the road is refused; 1
            // cm of slack allows for rounding.
            if (segLen[i] + 0.01f < tangent[i] + tangent[i + 1]) {
                // i - 1 cannot go below 0: when the far tangent is 0 the near one must be above 0
                // for the test to fail, and the tangent at the road's start is 0.
                size_t corner =
                    tangent[i + 1] > 0 ? i : i - 1;  // the via index of a bend at this stretch
                std::ostringstream msg;
                msg << FieldPath(e, "radii", corner)
                    << ": expected a radius whose bend fits between its neighbours (" << segLen[i]
                    << " m of road, " << tangent[i] + tangent[i + 1] << " m needed)";
                return fail(msg.str());
            }
        }
        // Pieces: straight, bend, straight, ... and the heights' control points.
        std::vector<Piece> pieces;
        std::vector<std::pair<float, float>> heights;  // (s, y)
        heights.push_back({0.0f, q[0].y});
        // s is the length laid so far and cursor the point reached; both must advance with each
        // piece, as the next one starts there.
        float s = 0;
        Vec3 cursor = Flat(q[0]);
        for (size_t i = 0; i + 1 < n; ++i) {
            // The fit check lets tangents overlap by up to 1 cm, which would otherwise give a
            // negative length.
            float straight = std::max(0.0f, segLen[i] - tangent[i] - tangent[i + 1]);
            if (straight > 1e-3f) {
                pieces.push_back({cursor, HeadingOf(dir[i]), straight, 0});
                s += straight;
                cursor = cursor + dir[i] * straight;
            }
            if (i + 2 < n) {
                if (tangent[i + 1] > 0) {
                    float r = d.radii[i];
                    // The sign carries the side of the bend: right turns are positive.
                    float k = (turn[i + 1] > 0 ? 1.0f : -1.0f) / r;
                    // Arc length is angle times radius, so 90 degrees at radius 10 gives 15.7 m.
                    float len = std::fabs(turn[i + 1]) * engine::kDegToRad * r;
                    Piece bend{cursor, HeadingOf(dir[i]), len, k};
                    pieces.push_back(bend);
                    // Must come before s moves on, because s is still the start of the bend here.
                    heights.push_back({s + len * 0.5f, q[i + 1].y});
                    s += len;
                    // Takes the end from the same formula that places the samples, so the next
                    // piece joins the bend without a gap.
                    cursor = bend.At(len);
                } else {
                    heights.push_back({s, q[i + 1].y});
                }
            }
        }
        heights.push_back({s, q[n - 1].y});
        // The sum of the pieces, which is shorter than the polyline where corners are rounded: the
        // 90 degree bend of radius 10 replaces 20 m of polyline with 15.7 m.
        info.length = s;
        // Finds the first control point at or past `along` and interpolates from the one before.
        // The last span also takes anything beyond the end, where the clamp holds it at the final
        // height.
        auto heightAt = [&](float along) {
            for (size_t i = 1; i < heights.size(); ++i) {
                if (along <= heights[i].first || i + 1 == heights.size()) {
                    float span = heights[i].first - heights[i - 1].first;
                    // Two control points at nearly the same s would mean dividing by almost
                    // nothing; the later height is taken instead.
                    float t = span > 1e-4f
                                  ? std::clamp((along - heights[i - 1].first) / span, 0.0f, 1.0f)
                                  : 1.0f;
                    return heights[i - 1].second + (heights[i].second - heights[i - 1].second) * t;
                }
            }
            return heights.back().second;
        };
        // Samples along the pieces.
        float s0 = 0;
        // Reads s0, the length of the pieces already sampled, so s0 may only be raised once a
        // piece is finished.
        auto push = [&](const Piece& p, float local) {
            Vec3 pos = p.At(local);
            pos.y = heightAt(s0 + local);
            info.samples.push_back({pos, WrapDegrees(p.HeadingAt(local)), p.curvature, s0 + local});
        };
        for (const auto& p : pieces) {
            // Only the first piece adds its own start, since every later one starts at the sample
            // that ended the piece before. A sample at a joint therefore carries the curvature of
            // the piece leading up to it, which SampleAt relies on.
            if (info.samples.empty()) push(p, 0);
            int steps = static_cast<int>(std::ceil(p.length / kSampleStep));
            if (p.curvature != 0) {
                float angle = p.length * std::fabs(p.curvature) * engine::kRadToDeg;
                // The stricter of the two spacings wins: a 15.7 m bend of 90 degrees needs 8 steps
                // by distance but about 18 by angle.
                steps = std::max(steps, static_cast<int>(std::ceil(angle / kSampleAngle)));
            }
            steps = std::max(steps, 1);
            for (int j = 1; j <= steps; ++j)
                push(p, p.length * static_cast<float>(j) / static_cast<float>(steps));
            s0 += p.length;
        }
        if (info.samples.empty()) return fail(at + ": expected a road of some length");
        // Taken from the samples rather than the nodes, because a road can swing well outside the
        // box of its ends.
        info.boundsMin = info.boundsMax = info.samples[0].position;
        for (const auto& smp : info.samples) {
            info.boundsMin = {std::min(info.boundsMin.x, smp.position.x), 0,
                              std::min(info.boundsMin.z, smp.position.z)};
            info.boundsMax = {std::max(info.boundsMax.x, smp.position.x), 0,
                              std::max(info.boundsMax.z, smp.position.z)};
        }
        // e is also the road's index in edges_, as each road is either appended below or ends the
        // build.
        net.nodes_[static_cast<size_t>(info.from)].edges.push_back(static_cast<int>(e));
        // A road that returns to its own node is listed there once. FindRoute counts this list to
        // recognise dead ends, and the radius below depends on its size too.
        if (info.to != info.from)
            net.nodes_[static_cast<size_t>(info.to)].edges.push_back(static_cast<int>(e));
        net.edges_.push_back(std::move(info));
    }
    for (auto& node : net.nodes_) {
        float widest = 0;
        for (int e : node.edges)
            widest = std::max(widest, net.edges_[static_cast<size_t>(e)].desc.width);
        // A joint of two or more roads gets a wider disc than a road's end: with a widest road of
        // 10 m, 7.5 m against 5 m. A node without roads gets 0.
        node.junctionRadius = node.edges.size() >= 2 ? 0.75f * widest : 0.5f * widest;
    }
    net.FilePieces();
    return net;
}

// Rebuilds the grid from the samples of all roads. Cells share one array, each owning the run from
// first[cell] up to first[cell + 1]. Must run again if samples or the order of roads ever change,
// since the pieces are stored as indices.
void RoadNetwork::FilePieces() {
    PieceGrid& g = grid_;
    g = PieceGrid{};
    // Leaves nx at 0, which Nearest reads as "nothing to search".
    if (edges_.empty()) return;
    Vec3 lo = edges_[0].boundsMin, hi = edges_[0].boundsMax;
    for (const auto& info : edges_) {
        lo = {std::min(lo.x, info.boundsMin.x), 0, std::min(lo.z, info.boundsMin.z)};
        hi = {std::max(hi.x, info.boundsMax.x), 0, std::max(hi.z, info.boundsMax.z)};
    }
    g.minX = lo.x;
    g.minZ = lo.z;
    // Coarser cells for a wide world, so the grid stays within 512 x 512.
    const float extent = std::max(hi.x - lo.x, hi.z - lo.z);
    // The 20 m cells serve up to 10220 m; a world 20440 m wide gets cells of 40 m. An extent that
    // is not finite keeps the default size.
    if (std::isfinite(extent)) g.cell = std::max(g.cell, extent / 511.0f);
    g.nx = CellIndex(hi.x - lo.x, g.cell, 511) + 1;
    g.nz = CellIndex(hi.z - lo.z, g.cell, 511) + 1;
    auto cellX = [&](float x) { return CellIndex(x - g.minX, g.cell, g.nx - 1); };
    auto cellZ = [&](float z) { return CellIndex(z - g.minZ, g.cell, g.nz - 1); };
    // Two passes, counting then filing, keep each cell's pieces in road
    // order and in one array.
    std::vector<int> count(static_cast<size_t>(g.nx) * static_cast<size_t>(g.nz) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t e = 0; e < edges_.size(); ++e) {
            const auto& smp = edges_[e].samples;
            for (size_t i = 0; i + 1 < smp.size(); ++i) {
                const Vec3 a = smp[i].position, b = smp[i + 1].position;
                // Files the piece under every cell its bounding box touches. A slanted piece may
                // land in cells it does not cross, which costs a measurement but cannot change the
                // answer.
                for (int x = cellX(std::min(a.x, b.x)); x <= cellX(std::max(a.x, b.x)); ++x)
                    for (int z = cellZ(std::min(a.z, b.z)); z <= cellZ(std::max(a.z, b.z)); ++z) {
                        const size_t cell = static_cast<size_t>(x) * static_cast<size_t>(g.nz) +
                                            static_cast<size_t>(z);
                        // In the second pass count[cell] no longer holds a count but the next free
                        // slot of the cell's run.
                        if (pass == 0)
                            ++count[cell];
                        else
                            g.pieces[static_cast<size_t>(count[cell]++)] = {static_cast<int>(e),
                                                                            static_cast<int>(i)};
                    }
            }
        }
        // Turns counts into starting positions: counts 2, 0, 3 give starts 0, 2, 2. The extra
        // entry of `count` stays 0 in the first pass, so the last start is the total, 5, and
        // closes the last cell's run.
        if (pass == 0) {
            g.first.assign(count.size(), 0);
            int at = 0;
            for (size_t c = 0; c < count.size(); ++c) {
                g.first[c] = at;
                at += count[c];
                count[c] = g.first[c];
            }
            g.pieces.resize(static_cast<size_t>(at));
        }
    }
}

int RoadNetwork::FindNode(const std::string& name) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].desc.name == name) return static_cast<int>(i);
    return -1;
}

int RoadNetwork::FindEdge(const std::string& name) const {
    for (size_t i = 0; i < edges_.size(); ++i)
        if (edges_[i].desc.name == name) return static_cast<int>(i);
    return -1;
}

// at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
// caught the same way. The other accessors by index do likewise.
float RoadNetwork::EdgeLength(int edge) const {
    return edges_.at(static_cast<size_t>(edge)).length;
}

const std::vector<int>& RoadNetwork::EdgesAt(int node) const {
    return nodes_.at(static_cast<size_t>(node)).edges;
}

float RoadNetwork::JunctionRadius(int node) const {
    return nodes_.at(static_cast<size_t>(node)).junctionRadius;
}

const std::vector<RoadSample>& RoadNetwork::CentreLine(int edge) const {
    return edges_.at(static_cast<size_t>(edge)).samples;
}

// Half the road less half a lane. A two-way road 10 m wide gives 2.5 with one lane per direction
// and 3.75 with two; a one-way road with a single lane gives 0, the centre line itself.
float RoadNetwork::LaneOffset(int edge) const {
    const auto& d = edges_.at(static_cast<size_t>(edge)).desc;
    int total = d.oneWay ? d.lanes : 2 * d.lanes;
    float laneWidth = d.width / static_cast<float>(total);
    return 0.5f * d.width - 0.5f * laneWidth;
}

namespace {
// A lane point beside a centre-line sample, for travel in `forward` direction.
RoadSample LanePoint(const RoadSample& c, float offset, bool forward) {
    // The copy keeps s, so a lane point still tells its distance along the centre line, not along
    // the lane.
    RoadSample out = c;
    // A right-hand bend is a left-hand one when driven the other way.
    float k = forward ? c.curvature : -c.curvature;
    float h = forward ? c.heading : WrapDegrees(c.heading + 180.0f);
    out.heading = h;
    Vec3 right = RightOf(h);
    out.position = c.position + right * offset;
    float denom = 1.0f - k * offset;  // a lane on the inside of a bend is tighter
    // A lane's radius is the centre line's less the offset on the inside: radius 20 to the right
    // with offset 2.5 gives 0.05 / 0.875, a radius of 17.5. The lower bound on the divisor keeps
    // the result finite when the offset comes close to the radius.
    out.curvature = std::fabs(denom) > 0.05f ? k / denom : k / 0.05f;
    return out;
}
}  // namespace

std::vector<RoadSample> RoadNetwork::Lane(int edge, bool forward) const {
    const auto& info = edges_.at(static_cast<size_t>(edge));
    std::vector<RoadSample> out;
    if (!forward && info.desc.oneWay) return out;
    float offset = LaneOffset(edge);
    out.reserve(info.samples.size());
    if (forward) {
        for (const auto& c : info.samples) out.push_back(LanePoint(c, offset, true));
    } else {
        // Walks the samples backwards so the points come in the order of travel; their s therefore
        // falls along the result.
        for (auto it = info.samples.rbegin(); it != info.samples.rend(); ++it)
            out.push_back(LanePoint(*it, offset, false));
    }
    return out;
}

RoadSample RoadNetwork::PointAt(int edge, float s) const { return SampleAt(edge, s); }

// Interpolates between the two samples either side of s, and returns an end sample unchanged when
// s lies at or past that end.
RoadSample RoadNetwork::SampleAt(int edge, float s) const {
    const auto& smp = edges_.at(static_cast<size_t>(edge)).samples;
    if (s <= smp.front().s) return smp.front();
    if (s >= smp.back().s) return smp.back();
    // The first sample at or after s. The two returns above ensure it exists and is not the first,
    // so the one before it can be read.
    auto it = std::lower_bound(smp.begin(), smp.end(), s,
                               [](const RoadSample& a, float v) { return a.s < v; });
    const RoadSample& b = *it;
    const RoadSample& a = *(it - 1);
    float span = b.s - a.s;
    float t = span > 1e-6f ? (s - a.s) / span : 0.0f;
    RoadSample out;
    out.position = engine::Lerp(a.position, b.position, t);
    // Interpolates the wrapped difference, so going from 179 to -179 passes through 180 rather
    // than swinging back through 0.
    out.heading = WrapDegrees(a.heading + WrapDegrees(b.heading - a.heading) * t);
    // A sample holds the curvature of the piece that ends at it, so the later one describes the
    // stretch in between.
    out.curvature = b.curvature;
    out.s = s;
    return out;
}

// Finds the nearest centre-line piece on the map, ignoring height, then fills in the rest from
// that road. The edge stays -1 if the network has no roads or the point is not finite.
RoadPosition RoadNetwork::Nearest(Vec3 p) const {
    RoadPosition best;
    float bestDist = std::numeric_limits<float>::max();
    int bestIndex = -1;
    Vec3 fp = Flat(p);
    const PieceGrid& g = grid_;
    // The nearest piece; of pieces as near, the first along the roads in order.
    auto measure = [&](const LinePiece& piece) {
        const auto& smp = edges_[static_cast<size_t>(piece.edge)].samples;
        const size_t i = static_cast<size_t>(piece.index);
        Vec3 a = Flat(smp[i].position), b = Flat(smp[i + 1].position);
        Vec3 ab = b - a;
        float len2 = engine::Dot(ab, ab);
        // The share of the piece at which the point projects onto it, held to its ends; a piece of
        // no length counts as its start.
        float t = len2 > 1e-9f ? std::clamp(engine::Dot(fp - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        Vec3 c = a + ab * t;
        float dist = FlatDistance(fp, c);
        // The order of the search must not decide between equal distances, as the rings meet
        // pieces in no road order and may meet one piece several times.
        if (dist < bestDist ||
            (dist == bestDist &&
             (piece.edge < best.edge || (piece.edge == best.edge && piece.index < bestIndex)))) {
            bestDist = dist;
            best.edge = piece.edge;
            bestIndex = piece.index;
            best.s = smp[i].s + (smp[i + 1].s - smp[i].s) * t;
        }
    };
    // Cells in square rings round the point's cell, until the ring lies
    // wholly farther than the nearest piece found, and of a ring only the
    // cells that are not; the slack covers the rounding of the distances.
    // A point off the grid counts from its place in the ring of cells just
    // outside, which is no farther from any cell than the point itself.
    if (!std::isfinite(fp.x) || !std::isfinite(fp.z) || g.nx == 0) return best;
    // Gives -1 or n for points off the grid, the cells just outside it. Clamping before the cast
    // keeps far points within an int.
    auto cellOf = [&](float v, float min, int n) {
        return static_cast<int>(
            std::clamp(std::floor((v - min) / g.cell), -1.0f, static_cast<float>(n)));
    };
    const int cx = cellOf(fp.x, g.minX, g.nx);
    const int cz = cellOf(fp.z, g.minZ, g.nz);
    auto edgeX = [&](int x) { return g.minX + static_cast<float>(x) * g.cell; };
    auto edgeZ = [&](int z) { return g.minZ + static_cast<float>(z) * g.cell; };
    const float px = std::clamp(fp.x, edgeX(cx), edgeX(cx + 1));
    const float pz = std::clamp(fp.z, edgeZ(cz), edgeZ(cz + 1));
    // Nothing is ruled out until a first piece has been found.
    auto beyond = [&](float d) { return best.edge >= 0 && d > bestDist * 1.0001f + 0.01f; };
    auto visit = [&](int x, int z) {
        if (x < 0 || x >= g.nx || z < 0 || z >= g.nz) return;
        const size_t cell =
            static_cast<size_t>(x) * static_cast<size_t>(g.nz) + static_cast<size_t>(z);
        if (g.first[cell] == g.first[cell + 1]) return;
        // The gap between the point and the cell along x, 0 when the point lies within the cell's
        // span; dz is the same along z.
        const float dx = std::max({edgeX(x) - px, 0.0f, px - edgeX(x + 1)});
        const float dz = std::max({edgeZ(z) - pz, 0.0f, pz - edgeZ(z + 1)});
        if (beyond(std::sqrt(dx * dx + dz * dz))) return;
        for (int k = g.first[cell]; k < g.first[cell + 1]; ++k)
            measure(g.pieces[static_cast<size_t>(k)]);
    };
    visit(cx, cz);
    // Enough rings to reach the farthest side of the grid from the point's cell.
    const int rings = std::max({cx, g.nx - 1 - cx, cz, g.nz - 1 - cz});
    for (int r = 1; r <= rings; ++r) {
        // The ring lies outside the square of the cells r - 1 round the point's.
        const float inside = std::min({px - edgeX(cx - r + 1), edgeX(cx + r) - px,
                                       pz - edgeZ(cz - r + 1), edgeZ(cz + r) - pz});
        // Everything in this ring and later ones is at least `inside` away. From the middle of a
        // 20 m cell the first ring is 10 m off, so a piece already found at 6 m ends the search.
        if (beyond(inside)) break;
        for (int x = std::max(cx - r, 0); x <= std::min(cx + r, g.nx - 1); ++x) {
            visit(x, cz - r);
            visit(x, cz + r);
        }
        // Leaves out the corner cells, which the loop over x has already visited.
        for (int z = std::max(cz - r + 1, 0); z <= std::min(cz + r - 1, g.nz - 1); ++z) {
            visit(cx - r, z);
            visit(cx + r, z);
        }
    }
    if (best.edge < 0) return best;
    RoadSample c = SampleAt(best.edge, best.s);
    best.centre = c.position;
    best.heading = c.heading;
    best.distance = bestDist;
    // At heading 0, a point 3 m towards +x gives +3. Beyond the end of a road this can be smaller
    // than the distance: straight past the end it is 0.
    best.lateral = engine::Dot(Flat(p - c.position), RightOf(c.heading));
    const auto& info = edges_[static_cast<size_t>(best.edge)];
    best.onRoad = bestDist <= 0.5f * info.desc.width + 0.01f;
    // Only the two junctions of the nearest road are tested.
    for (int node : {info.from, info.to}) {
        const auto& n = nodes_[static_cast<size_t>(node)];
        if (FlatDistance(fp, n.desc.position) <= n.junctionRadius) best.onRoad = true;
    }
    return best;
}

// Lane points for one leg in order of travel. The two ends are computed at exactly s0 and s1 and
// the road's own samples fill the space between, so there are at least two points; FindRoute reads
// the direction at a leg's ends from them.
std::vector<Vec3> RoadNetwork::LegPoints(const Leg& leg) const {
    const auto& info = edges_[static_cast<size_t>(leg.edge)];
    float offset = LaneOffset(leg.edge);
    std::vector<Vec3> out;
    out.push_back(LanePoint(SampleAt(leg.edge, leg.s0), offset, leg.forward).position);
    if (leg.forward) {
        // Samples within 0.1 m of an end are left out, as they would almost repeat it and give
        // unreliable headings.
        for (const auto& c : info.samples)
            if (c.s > leg.s0 + 0.1f && c.s < leg.s1 - 0.1f)
                out.push_back(LanePoint(c, offset, true).position);
    } else {
        // In reverse s0 is the larger value, so both the order and the comparisons turn round.
        for (auto it = info.samples.rbegin(); it != info.samples.rend(); ++it)
            if (it->s < leg.s0 - 0.1f && it->s > leg.s1 + 0.1f)
                out.push_back(LanePoint(*it, offset, false).position);
    }
    out.push_back(LanePoint(SampleAt(leg.edge, leg.s1), offset, leg.forward).position);
    return out;
}

// Projects both points onto roads, searches for the shortest chain of roads, then turns the chain
// into lane points with rounded junctions, and finally derives headings, curvature and speeds from
// those points. Every failure returns the empty route.
Route RoadNetwork::FindRoute(Vec3 from, Vec3 to, std::optional<float> heading,
                             RouteDetail detail) const {
    Route route;
    RoadPosition a = Nearest(from), b = Nearest(to);
    if (a.edge < 0 || b.edge < 0) return route;
    const auto& ea = edges_[static_cast<size_t>(a.edge)];
    const auto& eb = edges_[static_cast<size_t>(b.edge)];
    bool startForward = true, startReverse = !ea.desc.oneWay;
    if (heading) {
        // The rig faces forward when within 90 degrees of the road's heading. On a one-way road a
        // rig facing against it has no start left, and the route comes back empty.
        bool facesForward = std::fabs(WrapDegrees(*heading - a.heading)) <= 90.0f;
        startForward = startForward && facesForward;
        startReverse = startReverse && !facesForward;
    }

    // A* over directed roads: a state is "has just driven road e in this
    // direction", so turning straight back onto the same road can be ruled
    // out. The goal point is one extra state.
    const int goal = static_cast<int>(edges_.size()) * 2;
    const float inf = std::numeric_limits<float>::max();
    auto endNode = [&](int state) {
        const auto& info = edges_[static_cast<size_t>(state / 2)];
        return state % 2 == 0 ? info.to : info.from;
    };
    std::vector<float> g(static_cast<size_t>(goal) + 1, inf);
    std::vector<int> parent(static_cast<size_t>(goal) + 1, -2);  // -1: the start point
    std::vector<bool> closed(static_cast<size_t>(goal) + 1, false);
    // The straight line from the state's end node to the goal. A road is never shorter than that,
    // bar rounding, so the first time the goal comes off the queue its cost is the least.
    auto heuristic = [&](int state) {
        return state == goal
                   ? 0.0f
                   : FlatDistance(nodes_[static_cast<size_t>(endNode(state))].desc.position,
                                  b.centre);
    };
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // A cheaper way to a state is pushed again rather than updated in the queue; the closed check
    // skips the outdated entry later.
    auto relax = [&](int state, float cost, int previous) {
        if (cost < g[static_cast<size_t>(state)]) {
            g[static_cast<size_t>(state)] = cost;
            parent[static_cast<size_t>(state)] = previous;
            open.push({cost + heuristic(state), state});
        }
    };
    // The goal state remembers its last road and direction apart.
    int goalEdge = -1;
    bool goalForward = true;
    // Repeats the test made in relax, so the remembered direction changes only together with the
    // goal's cost and parent.
    auto relaxGoal = [&](float cost, int previous, bool forward) {
        if (cost < g[static_cast<size_t>(goal)]) {
            goalEdge = b.edge;
            goalForward = forward;
            relax(goal, cost, previous);
        }
    };
    // The start costs only the rest of its road: at 30 m along a 100 m road, 70 forward and 30 in
    // reverse.
    if (startForward) relax(a.edge * 2, ea.length - a.s, -1);
    if (startReverse) relax(a.edge * 2 + 1, a.s, -1);
    // The direct drive along one road, possible only if the goal lies ahead. Otherwise the search
    // has to come round to this road again.
    if (a.edge == b.edge) {
        if (b.s >= a.s && startForward) relaxGoal(b.s - a.s, -1, true);
        if (b.s <= a.s && startReverse) relaxGoal(a.s - b.s, -1, false);
    }
    while (!open.empty()) {
        auto [f, state] = open.top();
        open.pop();
        if (closed[static_cast<size_t>(state)]) continue;
        closed[static_cast<size_t>(state)] = true;
        if (state == goal) break;
        float gs = g[static_cast<size_t>(state)];
        int node = endNode(state);
        int lastEdge = state / 2;
        bool deadEnd = nodes_[static_cast<size_t>(node)].edges.size() <= 1;
        // Going back onto the road just driven is allowed only at a dead end, or when that road is
        // a loop, where leaving by it again is not a turn back.
        auto allowed = [&](int e) {
            return e != lastEdge || deadEnd ||
                   edges_[static_cast<size_t>(e)].from == edges_[static_cast<size_t>(e)].to;
        };
        // The goal's road is entered at either end and driven only as far as b.s; a one-way road
        // can only be entered at its start.
        if (node == eb.from && allowed(b.edge)) relaxGoal(gs + b.s, state, true);
        if (node == eb.to && !eb.desc.oneWay && allowed(b.edge))
            relaxGoal(gs + eb.length - b.s, state, false);
        for (int e : nodes_[static_cast<size_t>(node)].edges) {
            if (!allowed(e)) continue;
            const auto& info = edges_[static_cast<size_t>(e)];
            // A loop road passes both tests, so it is tried in both directions.
            if (info.from == node) relax(e * 2, gs + info.length, state);
            if (info.to == node && !info.desc.oneWay) relax(e * 2 + 1, gs + info.length, state);
        }
    }
    if (g[static_cast<size_t>(goal)] == inf) return route;

    // Walk back into legs: the start's stretch, whole roads, the goal's stretch.
    std::vector<Leg> legs;
    std::vector<int> passed;
    // Follows the parents from the goal back to the start point, so legs and passed nodes are
    // gathered last first and reversed afterwards. There is one node fewer than legs, and
    // passed[i] joins leg i to leg i + 1.
    for (int state = goal;;) {
        int previous = parent[static_cast<size_t>(state)];
        int edge = state == goal ? goalEdge : state / 2;
        bool forward = state == goal ? goalForward : state % 2 == 0;
        const auto& info = edges_[static_cast<size_t>(edge)];
        float entry = forward ? 0.0f : info.length;  // where a leg from a junction starts
        float exit = forward ? info.length : 0.0f;
        // The first leg starts at the projection of `from` and the last ends at that of `to`; a
        // direct drive has both on a single leg.
        float s0 = previous < 0 ? a.s : entry;
        float s1 = state == goal ? b.s : exit;
        legs.push_back({edge, forward, s0, s1});
        if (previous < 0) break;
        passed.push_back(endNode(previous));
        state = previous;
    }
    std::reverse(legs.begin(), legs.end());
    std::reverse(passed.begin(), passed.end());
    route.nodes = passed;
    for (const auto& leg : legs) route.edges.push_back(leg.edge);

    // Lanes of each leg, trimmed near the junctions and joined by a rounded
    // turn whose corner is where the two lanes' lines cross.
    struct Pt {
        Vec3 p;
        float limit;
    };
    std::vector<Pt> pts;
    for (size_t i = 0; i < legs.size(); ++i) {
        Leg leg = legs[i];
        float len = std::fabs(leg.s1 - leg.s0);
        float sign = leg.forward ? 1.0f : -1.0f;
        auto trim = [&](int node) {
            float widest = 0;
            for (int e : nodes_[static_cast<size_t>(node)].edges)
                widest = std::max(widest, edges_[static_cast<size_t>(e)].desc.width);
            // Short legs give up less: with a 10 m wide road at the node the cut is 7.5 m, but a
            // 10 m leg loses 4.5 m at each end and keeps 1 m. The 0.45 stops the two cuts from
            // crossing.
            return std::min(0.75f * widest, 0.45f * len);
        };
        if (i > 0) leg.s0 += sign * trim(passed[i - 1]);
        if (i + 1 < legs.size()) leg.s1 -= sign * trim(passed[i]);
        float limit = edges_[static_cast<size_t>(leg.edge)].desc.speedLimit;
        std::vector<Vec3> lp = LegPoints(leg);
        if (!pts.empty()) {
            Vec3 A = pts.back().p, B = lp.front();
            Vec3 dA = DirectionOf(
                LanePoint(SampleAt(legs[i - 1].edge, legs[i - 1].s1), 0, legs[i - 1].forward)
                    .heading);
            Vec3 dB = DirectionOf(LanePoint(SampleAt(leg.edge, leg.s0), 0, leg.forward).heading);
            // Headings at the trimmed ends, read from the lanes themselves.
            if (pts.size() >= 2) dA = Flat(A - pts[pts.size() - 2].p).Normalized();
            if (lp.size() >= 2) dB = Flat(lp[1] - B).Normalized();
            // The turn between two roads takes the lower of their limits.
            float limitJ = std::min(pts.back().limit, limit);
            // The sine of the angle between the lanes. Below 0.05, about 3 degrees, their crossing
            // would be far away or undefined, so they are joined by a straight line.
            float den = Cross2(dA, dB);
            Vec3 AB = Flat(B - A);
            bool curved = false;
            Vec3 C;
            if (std::fabs(den) > 0.05f) {
                // Solves A + dA * t = B - dB * u. From (0, 0) heading +z to (5, 5) heading +x, den
                // is -1 and t and u are both 5, which puts the corner at (0, 5). Both must be
                // positive: the corner has to lie ahead of A and behind B.
                float t = Cross2(AB, dB) / den;
                float u = Cross2(dA, AB) / den;
                if (t > 0 && u > 0) {
                    C = A + dA * t;
                    C.y = 0.5f * (A.y + B.y);
                    curved = true;
                }
            }
            float approx = curved ? FlatDistance(A, C) + FlatDistance(C, B) : FlatDistance(A, B);
            // Steps of 1.5 m at most by this estimate: 10 m gives 7 steps and 6 points between, as
            // A is already in the list and B comes with the next leg.
            int steps = std::max(1, static_cast<int>(std::ceil(approx / 1.5f)));
            for (int j = 1; j < steps; ++j) {
                float t = static_cast<float>(j) / static_cast<float>(steps);
                // A quadratic Bezier curve with C as its control point, which leaves A along the
                // first lane and reaches B along the second.
                Vec3 q = curved ? A * ((1 - t) * (1 - t)) + C * (2 * (1 - t) * t) + B * (t * t)
                                : engine::Lerp(A, B, t);
                pts.push_back({q, limitJ});
            }
        }
        for (const auto& q : lp) pts.push_back({q, limit});
    }
    // Drop points that repeat (a leg trimmed to nothing).
    std::vector<Pt> clean;
    for (const auto& q : pts)
        if (clean.empty() || FlatDistance(clean.back().p, q.p) > 0.05f) clean.push_back(q);
    // When start and goal coincide one point is left; a second one 0.1 m on gives the steps below
    // a direction to read.
    if (clean.size() == 1)
        clean.push_back({clean[0].p + DirectionOf(a.heading) * 0.1f, clean[0].limit});

    size_t n = clean.size();
    route.points.resize(n);
    float dist = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) dist += FlatDistance(clean[i].p, clean[i - 1].p);
        route.points[i].position = clean[i].p;
        // Measured along the finished points, so the route's length follows the lanes and rounded
        // turns and differs a little from the cost of the search.
        route.points[i].distance = dist;
    }
    route.length = dist;
    if (detail == RouteDetail::Points) return route;
    for (size_t i = 0; i < n; ++i) {
        // Points from the previous point to the next, which smooths the heading; at the two ends
        // the point itself stands in for the missing neighbour.
        Vec3 d = Flat(clean[std::min(i + 1, n - 1)].p - clean[i > 0 ? i - 1 : 0].p);
        route.points[i].heading = HeadingOf(d);
    }
    // Each piece's heading once: it is the way out of one point and the way into the next.
    std::vector<float> pieceHeading(n > 0 ? n - 1 : 0);
    for (size_t i = 0; i + 1 < n; ++i)
        pieceHeading[i] = HeadingOf(Flat(clean[i + 1].p - clean[i].p));
    for (size_t i = 1; i + 1 < n; ++i) {
        float h1 = pieceHeading[i - 1];
        float h2 = pieceHeading[i];
        // Half the way from the previous point to the next, the length over which the turn at this
        // point is spread. A turn of 5 degrees between two 2 m pieces gives 0.087 / 2, a radius of
        // about 23 m.
        float ds = 0.5f * (route.points[i + 1].distance - route.points[i - 1].distance);
        route.points[i].curvature =
            ds > 1e-4f ? WrapDegrees(h2 - h1) * engine::kDegToRad / ds : 0.0f;
    }
    // The end points have no turn of their own and take their neighbour's curvature.
    if (n >= 2) {
        route.points[0].curvature = route.points[1].curvature;
        route.points[n - 1].curvature = route.points[n - 2].curvature;
    }
    for (size_t i = 0; i < n; ++i) {
        float k = std::fabs(route.points[i].curvature);
        float v = clean[i].limit;
        // From a = v * v * k: a bend of radius 50 has k = 0.02 and allows 10 m/s.
        if (k > 1e-5f) v = std::min(v, std::sqrt(kBendLateralAccel / k));
        route.points[i].speedLimit = std::max(v, kMinRouteSpeed);
    }
    // Runs from the end to the start, so a slow bend lowers the points before it one after
    // another. From v * v = v1 * v1 + 2 * a * d, a point 10 m before one limited to 5 m/s may have
    // at most about 8.1 m/s. No value falls below the minimum, since the next point is already at
    // or above it.
    for (size_t i = n - 1; i-- > 0;) {
        float d = route.points[i + 1].distance - route.points[i].distance;
        float v = std::sqrt(route.points[i + 1].speedLimit * route.points[i + 1].speedLimit +
                            2 * kBrakingDecel * d);
        route.points[i].speedLimit = std::min(route.points[i].speedLimit, v);
    }
    return route;
}

}  // namespace kits
