#include "kits/traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "kits/navigation/RoadNetwork.h"
#include "kits/traffic/TrafficLights.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TruckController.h"

namespace kits {

using engine::Vec3;

namespace {
constexpr float kNone = 1e9f;
// Room either side of a rig's path that a car standing there takes from it.
constexpr float kSweepMargin = 0.8f;
// Metres before a stop line from which a car asks lights worked by demand for green.
constexpr float kLightsAskMetres = 40.0f;
// Metres in front of a rig's bumper where anything counts, whatever its path.
constexpr float kBumperReach = 2.5f;
// Seconds of a crossing car's travel that count, beyond the rig's own time
// to where their ways meet, and the most that count in all.
constexpr float kCrossingSeconds = 0.5f;
constexpr float kCrossingLimit = 2.5f;

Vec3 Flat(Vec3 v) {
    v.y = 0;
    float l = v.Length();
    return l > 1e-4f ? v * (1.0f / l) : Vec3{0, 0, 1};
}
Vec3 RightOf(Vec3 f) { return {f.z, 0, -f.x}; }
float FlatDistance(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    d.y = 0;
    return d.Length();
}

void Measure(TrafficSystem::Path& p) {
    p.along.assign(p.points.size(), 0.0f);
    for (size_t i = 1; i < p.points.size(); ++i)
        p.along[i] = p.along[i - 1] + engine::Distance(p.points[i - 1], p.points[i]);
    p.length = p.along.empty() ? 0.0f : p.along.back();
}

// The part of a polyline from `a` to `b` metres along it.
std::vector<Vec3> Cut(const std::vector<Vec3>& pts, float a, float b) {
    std::vector<Vec3> out;
    float at = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        float len = engine::Distance(pts[i - 1], pts[i]);
        float next = at + len;
        auto lerp = [&](float s) {
            float t = len > 1e-6f ? (s - at) / len : 0.0f;
            return pts[i - 1] + (pts[i] - pts[i - 1]) * t;
        };
        if (out.empty() && next >= a) out.push_back(lerp(a));
        if (!out.empty() && next > a && next < b) out.push_back(pts[i]);
        if (next >= b) {
            out.push_back(lerp(b));
            break;
        }
        at = next;
    }
    return out;
}

// Where a box (an obstacle) lies for a car at `p` facing `f`: the gap from
// the car's front to the box's nearest face along f, if the box is in the
// car's way (overlaps its width) and ahead.
bool InWay(Vec3 p, Vec3 f, float halfLength, float halfWidth, const TrafficObstacle& o, float range,
           float& gap) {
    Vec3 d = o.centre - p;
    d.y = 0;
    Vec3 r = RightOf(f);
    Vec3 of = o.forward, orr = RightOf(o.forward);
    float along = engine::Dot(d, f);
    float extentAlong =
        std::fabs(engine::Dot(of, f)) * o.halfLength + std::fabs(engine::Dot(orr, f)) * o.halfWidth;
    float extentSide =
        std::fabs(engine::Dot(of, r)) * o.halfLength + std::fabs(engine::Dot(orr, r)) * o.halfWidth;
    if (std::fabs(engine::Dot(d, r)) > halfWidth + extentSide + 0.3f) return false;
    float g = along - extentAlong - halfLength;
    if (along < 0 || g > range) return false;
    gap = g;
    return true;
}
// Whether a car's box at `p` facing `f`, grown by `margin` all round,
// overlaps an obstacle's box (separating axes on the ground plane).
bool Overlaps(Vec3 p, Vec3 f, float halfLength, float halfWidth, const TrafficObstacle& o,
              float margin) {
    Vec3 d = o.centre - p;
    d.y = 0;
    Vec3 r = RightOf(f), of = o.forward, orr = RightOf(o.forward);
    for (Vec3 axis : {f, r, of, orr}) {
        float mine = (halfLength + margin) * std::fabs(engine::Dot(f, axis)) +
                     (halfWidth + margin) * std::fabs(engine::Dot(r, axis));
        float theirs = o.halfLength * std::fabs(engine::Dot(of, axis)) +
                       o.halfWidth * std::fabs(engine::Dot(orr, axis));
        if (std::fabs(engine::Dot(d, axis)) > mine + theirs) return false;
    }
    return true;
}
}  // namespace

void TrafficSystem::OnCreate() { rng_ = seed ? seed : 1; }

void TrafficSystem::OnDisable() {
    // A hidden system leaves no cars standing frozen on the roads.
    RemoveAll();
}

void TrafficSystem::Update() { Step(GetEngine().DeltaTime()); }

float TrafficSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

int TrafficSystem::ActiveCount() const {
    int n = 0;
    for (const Car& c : cars_) n += c.active ? 1 : 0;
    return n;
}

int TrafficSystem::LaneOf(int edge, bool forward) const {
    size_t i = static_cast<size_t>(edge) * 2 + (forward ? 0 : 1);
    return edge >= 0 && i < laneOf_.size() ? laneOf_[i] : -1;
}

void TrafficSystem::BuildPaths() {
    built_ = true;
    if (!roads) return;
    const RoadNetwork& net = *roads;
    laneOf_.assign(static_cast<size_t>(net.EdgeCount()) * 2, -1);
    for (int e = 0; e < net.EdgeCount(); ++e) {
        if (std::find(closedRoads.begin(), closedRoads.end(), e) != closedRoads.end()) continue;
        const RoadEdgeDesc& d = net.Edge(e);
        for (bool fwd : {true, false}) {
            std::vector<RoadSample> lane = net.Lane(e, fwd);
            if (lane.size() < 2) continue;
            Path p;
            for (const RoadSample& smp : lane) p.points.push_back(smp.position);
            Measure(p);
            int startNode = net.FindNode(fwd ? d.from : d.to);
            p.endNode = net.FindNode(fwd ? d.to : d.from);
            // Lanes end at the stop line, a little outside the junction's paved disc.
            float a = StopLineRadius(startNode), b = StopLineRadius(p.endNode);
            if (a + b > p.length - 2.0f) a = b = std::max(0.0f, (p.length - 2.0f) * 0.5f);
            p.points = Cut(p.points, a, p.length - b);
            Measure(p);
            p.edge = e;
            p.forward = fwd;
            p.ring = d.oneWay;
            p.limit = d.speedLimit;
            laneOf_[static_cast<size_t>(e) * 2 + (fwd ? 0 : 1)] = static_cast<int>(paths_.size());
            paths_.push_back(std::move(p));
        }
    }
    claims_.assign(static_cast<size_t>(net.NodeCount()), {});
    approaches_.assign(static_cast<size_t>(net.NodeCount()), {});
    crossingsAt_.assign(static_cast<size_t>(net.NodeCount()), {});
    mergesInto_.assign(paths_.size(), {});
    mainRoad_.assign(static_cast<size_t>(net.NodeCount()), {-1, -1});
    roundabout_.assign(static_cast<size_t>(net.NodeCount()), false);
    for (size_t l = 0; l < paths_.size(); ++l)
        if (paths_[l].endNode >= 0)
            approaches_[static_cast<size_t>(paths_[l].endNode)].push_back(static_cast<int>(l));
    for (int n = 0; n < net.NodeCount(); ++n) {
        // The roads that carry traffic here, each with the way it leaves the junction.
        std::vector<std::pair<int, Vec3>> open;
        for (int e : net.EdgesAt(n)) {
            if (LaneOf(e, true) < 0 && LaneOf(e, false) < 0) continue;
            roundabout_[static_cast<size_t>(n)] =
                roundabout_[static_cast<size_t>(n)] || net.Edge(e).oneWay;
            float len = net.EdgeLength(e), reach = std::min(len * 0.5f, net.JunctionRadius(n) + 10);
            bool starts = net.FindNode(net.Edge(e).from) == n;
            Vec3 at = net.PointAt(e, starts ? reach : len - reach).position;
            open.push_back({e, Flat(at - net.Node(n).position)});
        }
        // A main road runs straight through: one pair of roads within 30
        // degrees of a straight line, and no second such pair to rival it.
        int straightPairs = 0;
        std::pair<int, int> best{-1, -1};
        for (size_t a = 0; a < open.size(); ++a)
            for (size_t b = a + 1; b < open.size(); ++b)
                if (engine::Dot(open[a].second, open[b].second) < -0.866f) {
                    ++straightPairs;
                    best = {open[a].first, open[b].first};
                }
        if (open.size() >= 3 && straightPairs == 1) mainRoad_[static_cast<size_t>(n)] = best;
    }
    // Every way across every junction, laid out now: the cars weigh the
    // ways of others before anyone has driven them.
    for (size_t l = 0, lanes = paths_.size(); l < lanes; ++l) {
        int node = paths_[l].endNode;
        if (node < 0) continue;
        // As PickNext chooses: turning round only at a dead end.
        std::vector<int> outs;
        int back = -1;
        for (int e : net.EdgesAt(node)) {
            int out = LaneOf(e, net.FindNode(net.Edge(e).from) == node);
            if (out < 0) continue;
            if (e == paths_[l].edge)
                back = out;
            else
                outs.push_back(out);
        }
        if (outs.empty() && back >= 0) outs.push_back(back);
        for (int out : outs) Crossing(static_cast<int>(l), out);
    }
}

float TrafficSystem::StopLineRadius(int node) const {
    if (!roads || node < 0 || node >= roads->NodeCount()) return 0;
    // Set back from the disc where roads meet, so that a rig turning in
    // clears the cars waiting there with its cab and its trailer.
    float r = roads->JunctionRadius(node);
    return roads->EdgesAt(node).size() >= 3 ? r + stopLineSetback : r;
}

int TrafficSystem::Crossing(int fromLane, int toLane) {
    int64_t key = static_cast<int64_t>(fromLane) * 1000003 + toLane;
    if (auto it = crossings_.find(key); it != crossings_.end()) return it->second;
    Vec3 curve[kCurvePoints];
    CrossingCurve(fromLane, toLane, curve);
    Path c;
    c.points.assign(std::begin(curve), std::end(curve));
    Measure(c);
    c.endNode = paths_[static_cast<size_t>(fromLane)].endNode;
    c.fromLane = fromLane;
    c.toLane = toLane;
    c.limit = std::min(paths_[static_cast<size_t>(fromLane)].limit, 9.0f);  // turns are slow
    int id = static_cast<int>(paths_.size());
    int node = c.endNode;
    paths_.push_back(std::move(c));
    crossings_[key] = id;
    if (node >= 0 && static_cast<size_t>(node) < crossingsAt_.size())
        crossingsAt_[static_cast<size_t>(node)].push_back(id);
    if (static_cast<size_t>(toLane) < mergesInto_.size())
        mergesInto_[static_cast<size_t>(toLane)].push_back(id);
    return id;
}

int TrafficSystem::PickNext(int lane) {
    const Path& p = paths_[static_cast<size_t>(lane)];
    if (!roads || p.endNode < 0) return -1;
    std::vector<int> options;
    int back = -1;
    for (int e : roads->EdgesAt(p.endNode)) {
        bool fwd = roads->FindNode(roads->Edge(e).from) == p.endNode;
        int l = LaneOf(e, fwd);
        if (l < 0) continue;
        if (e == p.edge)
            back = l;  // turning round: only at a dead end
        else
            options.push_back(l);
    }
    if (options.empty()) return back;
    size_t pick = std::min(options.size() - 1,
                           static_cast<size_t>(Random01() * static_cast<float>(options.size())));
    return options[pick];
}

TrafficLights* TrafficSystem::LightsAt(int node) const {
    for (TrafficLights* l : lights)
        if (l && l->node == node) return l;
    return nullptr;
}

Vec3 TrafficSystem::PointOf(int path, float s, Vec3* forward) const {
    if (path < 0 || static_cast<size_t>(path) >= paths_.size()) return {};
    const Path& p = paths_[static_cast<size_t>(path)];
    auto it = std::upper_bound(p.along.begin(), p.along.end(), s);
    size_t i =
        std::clamp<size_t>(static_cast<size_t>(it - p.along.begin()), 1, p.points.size() - 1);
    float span = p.along[i] - p.along[i - 1];
    float t = span > 1e-6f ? std::clamp((s - p.along[i - 1]) / span, 0.0f, 1.0f) : 0.0f;
    if (forward) *forward = Flat(p.points[i] - p.points[i - 1]);
    return p.points[i - 1] + (p.points[i] - p.points[i - 1]) * t;
}

int TrafficSystem::Spawn(int lane, float s, float speed, int nextLane) {
    if (!built_) BuildPaths();
    if (lane < 0 || static_cast<size_t>(lane) >= paths_.size()) return -1;
    if (paths_[static_cast<size_t>(lane)].fromLane >= 0) return -1;  // lanes only
    if (cars_.size() < static_cast<size_t>(std::max(poolSize, 0)))
        cars_.resize(static_cast<size_t>(poolSize));
    for (size_t i = 0; i < cars_.size() && i < static_cast<size_t>(poolSize); ++i) {
        Car& c = cars_[i];
        if (c.active) continue;
        c.active = true;
        c.path = lane;
        c.s = std::clamp(s, 0.0f, paths_[static_cast<size_t>(lane)].length);
        c.speed = std::max(0.0f, speed);
        c.nextLane = nextLane >= 0 && static_cast<size_t>(nextLane) < paths_.size() &&
                             paths_[static_cast<size_t>(nextLane)].fromLane < 0
                         ? nextLane
                         : PickNext(lane);
        c.claimNode = -1;
        c.committed = false;
        c.givingWay = false;
        c.heldByRig = 0;
        c.blockedByRig = false;
        c.stillFor = 0;
        c.look = looks.empty() ? 0 : static_cast<int>(i % looks.size());
        TrafficLook look = looks.empty() ? TrafficLook{} : looks[static_cast<size_t>(c.look)];
        c.halfLength = look.size.z * 0.5f;
        c.halfWidth = look.size.x * 0.5f;
        // About the limit, some a little under and some over, so queues form
        // and break up; few so slow that a rig keeping the limit sits behind them.
        c.desiredSpeed = 0.95f + 0.15f * Random01();
        if (!c.Object() && carRoot) {
            engine::SceneObject* o =
                GetEngine().CreateObject("TrafficCar" + std::to_string(i + 1), carRoot);
            // Hidden while it is put together: a body made in the middle of a
            // frame enters the world at once, and it must enter as one moved
            // by code, not as a loose box that falls and is pushed about.
            o->Hide();
            auto* box = o->Add<engine::BoxCollider>();
            box->size = look.size;
            box->center = {0, look.size.y * 0.5f, 0};
            o->Add<engine::RigidBody>()->isKinematic = true;
            auto* view = o->Add<engine::MeshView>();
            c.view = view;
            view->mesh = look.mesh;
            view->size = look.size;
            view->material = {look.material, look.color};
        }
        Place(c);
        if (engine::SceneObject* o = c.Object()) o->Show();
        return static_cast<int>(i);
    }
    return -1;
}

void TrafficSystem::Remove(int car) {
    if (car < 0 || static_cast<size_t>(car) >= cars_.size()) return;
    Car& c = cars_[static_cast<size_t>(car)];
    if (!c.active) return;
    if (c.claimNode >= 0) Release(c.claimNode, car);
    c.active = false;
    if (engine::SceneObject* o = c.Object()) o->Hide();
}

void TrafficSystem::RemoveAll() {
    for (size_t i = 0; i < cars_.size(); ++i) Remove(static_cast<int>(i));
}

void TrafficSystem::Place(Car& c) {
    c.position = PointOf(c.path, c.s, &c.forward);
    if (engine::SceneObject* o = c.Object())
        o->SetPositionAndRotation(c.position, engine::Quat::LookRotation(c.forward));
}

Vec3 TrafficSystem::PoolCentre() const {
    if (followPlayer)
        if (TruckController* t = TruckController::ActivePlayerVehicle())
            return t->Object().Position();
    return centre;
}

bool TrafficSystem::Eye(Vec3& at, Vec3& forward) const {
    if (followPlayer)
        if (TruckController* t = TruckController::ActivePlayerVehicle()) {
            forward = Flat(t->Object().Forward());
            at = t->Object().Position() - forward * viewBehind;
            return true;
        }
    if (!viewer) return false;
    at = viewer->Position();
    forward = viewer->Forward().Normalized();
    return true;
}

bool TrafficSystem::OutOfSight(Vec3 p) const {
    Vec3 eye, forward;
    if (!Eye(eye, forward)) return true;
    Vec3 to = p - eye;
    float d = to.Length();
    if (d > hiddenDistance) return true;
    if (d < 1e-3f) return false;
    float cosine = engine::Dot(to * (1.0f / d), forward);
    return cosine < std::cos(viewHalfAngle * 3.14159265f / 180.0f);
}

void TrafficSystem::GatherObstacles() {
    obstacleBoxes_.clear();
    auto add = [&](engine::SceneObject& o, Vec3 velocity) {
        auto* box = o.Get<engine::BoxCollider>();
        Vec3 size = box ? box->size : Vec3{2.5f, 3, 8};
        TrafficObstacle b;
        b.forward = Flat(o.Forward());
        b.centre = o.Position() + (box ? o.Rotation().Rotate(box->center) : Vec3{});
        b.halfLength = size.z * 0.5f;
        b.halfWidth = size.x * 0.5f;
        b.velocity = velocity;
        obstacleBoxes_.push_back(b);
    };
    if (TruckController* t = TruckController::ActivePlayerVehicle();
        t && t->Object().ActiveInHierarchy()) {
        Vec3 v = Flat(t->Object().Forward()) * (t->ForwardSpeed() / 3.6f);
        add(t->Object(), v);
        for (Trailer* tr : t->Trailers()) add(tr->Object(), v);
    }
    for (engine::SceneObject* o : obstacles)
        if (o && o->ActiveInHierarchy()) {
            auto* body = o->Get<engine::RigidBody>();
            add(*o, body && !body->isKinematic ? body->Velocity() : Vec3{});
        }
}

void TrafficSystem::Populate() {
    Vec3 at = PoolCentre();
    // Far cars go back to the pool.
    for (size_t i = 0; i < cars_.size(); ++i) {
        Car& c = cars_[i];
        if (!c.active) continue;
        Vec3 d = c.position - at;
        d.y = 0;
        if (d.Length() > radius + removeMargin || static_cast<int>(i) >= poolSize)
            Remove(static_cast<int>(i));
    }
    if (ActiveCount() >= poolSize || paths_.empty()) return;
    // The lanes within reach, refreshed now and then: a car moves little in a second.
    if (nearbyAge_ > 1.0f) {
        nearbyAge_ = 0;
        nearbyLanes_.clear();
        for (size_t l = 0; l < paths_.size(); ++l) {
            const Path& p = paths_[l];
            if (p.fromLane >= 0) continue;
            for (size_t k = 0; k < p.points.size(); k += 4) {
                Vec3 d = p.points[k] - at;
                d.y = 0;
                if (d.Length() < radius) {
                    nearbyLanes_.push_back(static_cast<int>(l));
                    break;
                }
            }
        }
    }
    if (nearbyLanes_.empty()) return;
    for (int t = 0; t < spawnTriesPerStep; ++t) {
        int lane = nearbyLanes_[std::min(
            nearbyLanes_.size() - 1,
            static_cast<size_t>(Random01() * static_cast<float>(nearbyLanes_.size())))];
        const Path& p = paths_[static_cast<size_t>(lane)];
        float s = Random01() * p.length;
        Vec3 pos = PointOf(lane, s);
        Vec3 d = pos - at;
        d.y = 0;
        if (d.Length() > radius || !OutOfSight(pos)) continue;
        bool clear = true;
        for (const Car& c : cars_)
            if (c.active && engine::Distance(c.position, pos) < spawnClearance) clear = false;
        for (const TrafficObstacle& o : obstacleBoxes_)
            if (engine::Distance(o.centre, pos) < spawnClearance) clear = false;
        if (!clear) continue;
        Spawn(lane, s, p.limit * 0.7f);
        if (ActiveCount() >= poolSize) return;
    }
}

float TrafficSystem::LeaderGap(int car, float& leaderSpeed, bool& obstacle) const {
    const Car& me = cars_[static_cast<size_t>(car)];
    float best = kNone;
    leaderSpeed = 0;
    obstacle = false;
    // Along my path, then the path after it, then the one after that.
    int path = me.path;
    float offset = -me.s;
    for (int hop = 0; hop < 3 && path >= 0; ++hop) {
        for (int other : onPath_[static_cast<size_t>(path)]) {
            if (other == car) continue;
            const Car& o = cars_[static_cast<size_t>(other)];
            float ahead = offset + o.s;
            if (ahead <= 0 && !(hop == 0 && ahead == 0 && other > car)) continue;
            float gap = ahead - me.halfLength - o.halfLength;
            if (gap < best) {
                best = gap;
                leaderSpeed = o.speed;
            }
        }
        if (best < kNone) break;
        const Path& p = paths_[static_cast<size_t>(path)];
        offset += p.length;
        if (offset > leaderRange) break;
        if (p.fromLane >= 0) {
            path = p.toLane;
        } else if (me.nextLane >= 0 && path == me.path) {
            auto it = crossings_.find(static_cast<int64_t>(path) * 1000003 + me.nextLane);
            path = it == crossings_.end() ? -1 : it->second;
        } else {
            break;
        }
    }
    // Cars joining the lane I go into by another way across: the one
    // nearer to where the ways meet leads.
    int way = paths_[static_cast<size_t>(me.path)].fromLane >= 0 ? me.path : -1;
    float toMeet = 0;
    if (way >= 0) {
        toMeet = paths_[static_cast<size_t>(way)].length - me.s;
    } else if (me.nextLane >= 0) {
        auto it = crossings_.find(static_cast<int64_t>(me.path) * 1000003 + me.nextLane);
        if (it != crossings_.end()) {
            way = it->second;
            toMeet = paths_[static_cast<size_t>(me.path)].length - me.s +
                     paths_[static_cast<size_t>(way)].length;
        }
    }
    if (way >= 0 && toMeet < leaderRange)
        for (int other :
             mergesInto_[static_cast<size_t>(paths_[static_cast<size_t>(way)].toLane)]) {
            if (other == way) continue;
            const Path& q = paths_[static_cast<size_t>(other)];
            for (int o : onPath_[static_cast<size_t>(other)]) {
                const Car& them = cars_[static_cast<size_t>(o)];
                float ahead = toMeet - (q.length - them.s);
                if (ahead < 0 || (ahead == 0 && o < car)) continue;
                float gap = ahead - me.halfLength - them.halfLength;
                if (gap < best) {
                    best = gap;
                    leaderSpeed = them.speed;
                }
            }
        }
    // What the car cannot push: the player's rig and cars of other loops.
    for (const TrafficObstacle& o : obstacleBoxes_) {
        float gap;
        if (InWay(me.position, me.forward, me.halfLength, me.halfWidth, o, leaderRange, gap) &&
            gap < best) {
            best = gap;
            leaderSpeed = std::max(0.0f, engine::Dot(o.velocity, me.forward));
            obstacle = true;
        }
    }
    return best;
}

bool TrafficSystem::BlockedByObstacle(const Car& c, float move) const {
    Vec3 next = c.position + c.forward * move;
    for (const TrafficObstacle& o : obstacleBoxes_) {
        if (!Overlaps(next, c.forward, c.halfLength, c.halfWidth, o, obstacleMargin)) continue;
        // Already touching (the rig drove into the car): it may still draw
        // away from the rig, never further into it.
        bool touching =
            Overlaps(c.position, c.forward, c.halfLength, c.halfWidth, o, obstacleMargin);
        Vec3 to = o.centre - c.position;
        if (!touching || engine::Dot(to, c.forward) > 0) return true;
    }
    return false;
}

void TrafficSystem::Claim(int node, int car, int entryLane, bool inside, bool committed) {
    auto& list = claims_[static_cast<size_t>(node)];
    for (JunctionClaim& c : list)
        if (c.car == car) {
            c.inside = c.inside || inside;
            c.committed = c.committed || committed || inside;
            return;
        }
    list.push_back({car, entryLane, ++claimOrder_, inside, committed || inside, 0.0f});
}

void TrafficSystem::Release(int node, int car) {
    auto& list = claims_[static_cast<size_t>(node)];
    std::erase_if(list, [car](const JunctionClaim& c) { return c.car == car; });
}

int TrafficSystem::ExitOf(int car) const {
    const Car& c = cars_[static_cast<size_t>(car)];
    const Path& p = paths_[static_cast<size_t>(c.path)];
    return p.fromLane >= 0 ? p.toLane : c.nextLane;
}

void TrafficSystem::CrossingCurve(int fromLane, int toLane, Vec3 (&out)[kCurvePoints]) const {
    const Path& a = paths_[static_cast<size_t>(fromLane)];
    const Path& b = paths_[static_cast<size_t>(toLane)];
    Vec3 p0 = a.points.back(), p3 = b.points.front();
    Vec3 d0 = Flat(a.points.back() - a.points[a.points.size() - 2]);
    Vec3 d3 = Flat(b.points[1] - b.points.front());
    float k = std::max(1.0f, 0.45f * engine::Distance(p0, p3));
    Vec3 p1 = p0 + d0 * k, p2 = p3 - d3 * k;
    for (int i = 0; i < kCurvePoints; ++i) {
        float t = static_cast<float>(i) / (kCurvePoints - 1), u = 1 - t;
        out[i] = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    }
}

TrafficSystem::Meet TrafficSystem::Where(int fromA, int toA, int fromB, int toB) const {
    Meet m;
    auto known = [&](int l) { return l >= 0 && static_cast<size_t>(l) < paths_.size(); };
    if (!known(fromA) || !known(toA) || !known(fromB) || !known(toB)) {
        m.kind = Meeting::Cross;
        return m;
    }
    auto bits = [](int l) { return static_cast<uint64_t>(l) & 0xffff; };
    const uint64_t key = bits(fromA) << 48 | bits(toA) << 32 | bits(fromB) << 16 | bits(toB);
    if (auto it = meets_.find(key); it != meets_.end()) return it->second;
    Vec3 a[kCurvePoints], b[kCurvePoints];
    CrossingCurve(fromA, toA, a);
    CrossingCurve(fromB, toB, b);
    // Two cars side by side want about a lane's width between their centres.
    constexpr float kApart = 3.5f;
    float alongA = 0;
    bool near = false;
    for (int i = 0; i < kCurvePoints; ++i) {
        if (i > 0) alongA += engine::Distance(a[i - 1], a[i]);
        float alongB = 0;
        for (int k = 0; k < kCurvePoints; ++k) {
            if (k > 0) alongB += engine::Distance(b[k - 1], b[k]);
            if (FlatDistance(a[i], b[k]) >= kApart) continue;
            m.theirsFrom = near ? std::min(m.theirsFrom, alongB) : alongB;
            m.mineTo = alongA;
            near = true;
        }
    }
    if (toA == toB)
        m.kind = Meeting::Merge;
    else if (near)
        m.kind = Meeting::Cross;
    meets_.emplace(key, m);
    return m;
}

int TrafficSystem::GiveWayRank(int fromLane, int toLane) const {
    if (fromLane < 0 || static_cast<size_t>(fromLane) >= paths_.size()) return 0;
    const Path& from = paths_[static_cast<size_t>(fromLane)];
    if (from.ring) return 0;
    if (from.endNode < 0 || static_cast<size_t>(from.endNode) >= mainRoad_.size()) return 0;
    if (roundabout_[static_cast<size_t>(from.endNode)]) return 2;  // onto the ring
    const int first = mainRoad_[static_cast<size_t>(from.endNode)].first;
    const int second = mainRoad_[static_cast<size_t>(from.endNode)].second;
    if (first < 0) return 0;  // no main road: all alike
    auto onMain = [&](int lane) {
        if (lane < 0 || static_cast<size_t>(lane) >= paths_.size()) return false;
        int e = paths_[static_cast<size_t>(lane)].edge;
        return e == first || e == second;
    };
    if (!onMain(fromLane)) return 2;
    return onMain(toLane) ? 0 : 1;
}

float TrafficSystem::CrossingLength(int fromLane, int toLane) const {
    auto it = crossings_.find(static_cast<int64_t>(fromLane) * 1000003 + toLane);
    if (it != crossings_.end()) return paths_[static_cast<size_t>(it->second)].length;
    if (fromLane < 0 || toLane < 0 || static_cast<size_t>(fromLane) >= paths_.size() ||
        static_cast<size_t>(toLane) >= paths_.size())
        return 0;
    Vec3 curve[kCurvePoints];
    CrossingCurve(fromLane, toLane, curve);
    float length = 0;
    for (int i = 1; i < kCurvePoints; ++i) length += engine::Distance(curve[i - 1], curve[i]);
    return length;
}

float TrafficSystem::TravelTime(float distance, float speed, float top) const {
    if (distance <= 0) return 0;
    float a = std::max(idm.maxAccel, 0.1f);
    top = std::max({top, speed, 0.5f});
    float toTop = (top - speed) / a;  // seconds speeding up
    float covered = (speed + top) * 0.5f * toTop;
    if (covered >= distance) return (std::sqrt(speed * speed + 2 * a * distance) - speed) / a;
    return toTop + (distance - covered) / top;
}

bool TrafficSystem::MergeFits(const Car& me, float dMe, const Car& other, float dOther) const {
    float room = std::fabs(dOther - dMe) - me.halfLength - other.halfLength;
    if (room < idm.minGap) return false;
    bool meFirst = dMe < dOther;
    const Car& behind = meFirst ? other : me;
    const Car& ahead = meFirst ? me : other;
    IdmParams p = idm;
    p.desiredSpeed = paths_[static_cast<size_t>(behind.path)].limit * behind.desiredSpeed;
    return IdmAcceleration(p, behind.speed, room, ahead.speed) >= -mergeBrake;
}

bool TrafficSystem::RigAllows(int node, int car) const {
    const Car& me = cars_[static_cast<size_t>(car)];
    uint64_t mine = ~0ull;
    for (const JunctionClaim& c : claims_[static_cast<size_t>(node)])
        if (c.car == car) mine = c.order;
    Vec3 at = roads->Node(node).position;
    float mineAway = FlatDistance(me.position, at);
    for (const JunctionClaim& c : claims_[static_cast<size_t>(node)]) {
        if (c.car >= 0) continue;
        if (c.inside) return false;
        if (c.age > 25.0f) continue;  // a claim that never moves breaks no tie
        // A rig queueing behind this very car waits for it. Otherwise the rig
        // goes first when it asked first or its front is nearer. Fronts, not
        // centres, and the asking counts: a car creeping up to its line gets
        // its centre nearer than a rig standing at its own, so a stream of
        // cars would keep a waiting rig out for good.
        bool behind = engine::Dot(playerAt_ - me.position, me.forward) < 0;
        if (behind) continue;
        if (c.order < mine || FlatDistance(playerFront_, at) < mineAway - me.halfLength)
            return false;
    }
    return true;
}

bool TrafficSystem::MayEnter(int node, int car, int entryLane) const {
    if (!RigAllows(node, car)) return false;
    const Car& me = cars_[static_cast<size_t>(car)];
    const Path& lane = paths_[static_cast<size_t>(entryLane)];
    const int myExit = me.nextLane;
    const int myRank = GiveWayRank(entryLane, myExit);
    const float toLine = lane.length - me.s;
    const float myCrossing = CrossingLength(entryLane, myExit);
    const float dMe = toLine + myCrossing;  // to where my way meets the lane it joins
    const float myTop = std::min(lane.limit, 9.0f) * me.desiredSpeed;
    const float myClear = TravelTime(toLine + myCrossing + 2 * me.halfLength, me.speed, myTop);
    // Nor into the way of the rig coming at speed, before it is near enough
    // to ask: a loaded rig may not stop for a car that pulls out late, and
    // one that follows a car it has come up on must not have to brake hard.
    if (node == rigComing_.node && rigComing_.seconds < myClear + rigMargin &&
        RigMayMeet(node, entryLane, myExit))
        return false;

    // Those of the same standing: the first to ask goes first, and nobody
    // goes while another is on its way across. Those below give way to me
    // unless they are already on their way.
    uint64_t mine = ~0ull;
    for (const JunctionClaim& c : claims_[static_cast<size_t>(node)])
        if (c.car == car) mine = c.order;
    for (const JunctionClaim& c : claims_[static_cast<size_t>(node)]) {
        if (c.car < 0 || c.car == car || c.entryLane == entryLane) continue;
        if (c.age > 25.0f && !c.committed) continue;  // a claim that never moves breaks no tie
        const int theirExit = ExitOf(c.car);
        // Ways across that never come near each other (straight on from
        // opposite sides, or a turn beside them) are taken at once.
        Meeting m = Meets(entryLane, myExit, c.entryLane, theirExit);
        if (m == Meeting::None) continue;
        int theirRank = GiveWayRank(c.entryLane, theirExit);
        if (theirRank < myRank) continue;  // weighed below, by the gap
        if (theirRank == myRank) {
            if (c.committed || c.order < mine) return false;
            continue;
        }
        if (!c.committed) continue;
        if (m == Meeting::Cross) return false;
        const Car& o = cars_[static_cast<size_t>(c.car)];
        const Path& op = paths_[static_cast<size_t>(o.path)];
        float dOther = op.fromLane >= 0 ? op.length - o.s
                                        : op.length - o.s + CrossingLength(o.path, theirExit);
        if (!MergeFits(me, dMe, o, dOther)) return false;
    }
    if (myRank == 0) return true;

    // Those before me: on their way across, or coming along their lanes.
    for (int way : crossingsAt_[static_cast<size_t>(node)]) {
        const Path& q = paths_[static_cast<size_t>(way)];
        if (q.fromLane == entryLane || GiveWayRank(q.fromLane, q.toLane) >= myRank) continue;
        Meeting m = Meets(entryLane, myExit, q.fromLane, q.toLane);
        if (m == Meeting::None) continue;
        for (int other : onPath_[static_cast<size_t>(way)]) {
            if (m == Meeting::Cross) return false;
            const Car& o = cars_[static_cast<size_t>(other)];
            if (!MergeFits(me, dMe, o, q.length - o.s)) return false;
        }
    }
    for (int from : approaches_[static_cast<size_t>(node)]) {
        if (from == entryLane) continue;
        const Path& q = paths_[static_cast<size_t>(from)];
        const auto& on = onPath_[static_cast<size_t>(from)];
        // A lane whose first car waits its own turn holds everyone behind it.
        int first = -1;
        for (int other : on)
            if (first < 0 ||
                cars_[static_cast<size_t>(other)].s > cars_[static_cast<size_t>(first)].s)
                first = other;
        if (first < 0) continue;
        const Car& head = cars_[static_cast<size_t>(first)];
        if (head.givingWay && !head.committed && head.speed < 0.5f) continue;
        for (int other : on) {
            const Car& o = cars_[static_cast<size_t>(other)];
            float toTheirLine = q.length - o.s;
            if (toTheirLine > giveWayLookout) continue;
            if (GiveWayRank(from, o.nextLane) >= myRank) continue;
            Meet m = Where(entryLane, myExit, from, o.nextLane);
            if (m.kind == Meeting::None) continue;
            if (m.kind == Meeting::Merge) {
                if (!MergeFits(me, dMe, o, toTheirLine + CrossingLength(from, o.nextLane)))
                    return false;
            } else {
                // Clear of where the ways cross, rear and all, before its front gets there.
                float clear = TravelTime(toLine + m.mineTo + me.halfLength + 1.0f, me.speed, myTop);
                float top = q.limit * o.desiredSpeed;
                float arrive = TravelTime(toTheirLine - o.halfLength + m.theirsFrom, o.speed, top);
                if (arrive < clear + crossingMargin) return false;
            }
        }
    }
    return true;
}

float TrafficSystem::StopFor(int car) {
    Car& c = cars_[static_cast<size_t>(car)];
    c.givingWay = false;
    const Path& p = paths_[static_cast<size_t>(c.path)];
    if (p.fromLane >= 0 || p.endNode < 0) return kNone;
    float remaining = p.length - c.s;
    float brakeDistance = c.speed * c.speed / (2.0f * idm.comfortBrake);
    if (remaining > std::max(claimDistance, brakeDistance + 5.0f)) return kNone;
    redLight_ = false;
    if (TrafficLights* l = LightsAt(p.endNode)) {
        redLight_ = true;
        switch (l->StateFor(p.edge)) {
            case TrafficLights::Light::Green:
                return kNone;
            case TrafficLights::Light::Amber:
                // Too close to stop in comfort: go on through.
                if (c.speed * c.speed > 2.0f * idm.comfortBrake * 1.5f * std::max(remaining, 0.1f))
                    return kNone;
                return remaining;
            case TrafficLights::Light::Red:
                return remaining;
        }
    }
    if (!roads || roads->EdgesAt(p.endNode).size() < 3) return kNone;
    if (c.claimNode != p.endNode) {
        if (c.claimNode >= 0) Release(c.claimNode, car);
        c.claimNode = p.endNode;
        Claim(p.endNode, car, c.path, false);
    }
    // Once given its way and too near to stop in comfort, a car goes: the
    // others wait for it as for one already across, so that a gap taken
    // is not lost to one that comes up a moment later. Only the rig, which
    // cannot be asked to wait, still stops it.
    bool go = c.committed ? RigAllows(p.endNode, car) : MayEnter(p.endNode, car, c.path);
    c.givingWay = !go;
    if (go && !c.committed && remaining <= brakeDistance + 2.0f) {
        c.committed = true;
        Claim(p.endNode, car, c.path, false, true);
    }
    return go ? kNone : remaining;
}

// Lights worked by demand learn who waits or comes on each road: the cars
// nearing their stop lines, and the rig.
void TrafficSystem::AskLights() {
    if (lights.empty() || !roads) return;
    for (TrafficLights* l : lights)
        if (l) l->demand[0] = l->demand[1] = false;
    auto ask = [&](int node, int edge) {
        if (TrafficLights* l = LightsAt(node))
            if (int phase = l->PhaseOf(edge); phase >= 0) l->demand[phase] = true;
    };
    for (const Car& c : cars_) {
        if (!c.active) continue;
        const Path& p = paths_[static_cast<size_t>(c.path)];
        if (p.fromLane < 0 && p.endNode >= 0 && p.length - c.s < kLightsAskMetres)
            ask(p.endNode, p.edge);
    }
    if (rigComing_.edge >= 0 && rigComing_.toNode < kLightsAskMetres + 20.0f)
        ask(rigComing_.node, rigComing_.edge);
}

void TrafficSystem::FindRigApproach() {
    rigComing_ = {};
    TruckController* t = TruckController::ActivePlayerVehicle();
    if (!t || !roads || !t->Object().ActiveInHierarchy()) return;
    RoadPosition rp = roads->Nearest(t->Object().Position());
    if (rp.edge < 0 || !rp.onRoad) return;
    const RoadEdgeDesc& d = roads->Edge(rp.edge);
    bool fwd = engine::Dot(DirectionOf(rp.heading), Flat(t->Object().Forward())) >= 0;
    rigComing_.edge = rp.edge;
    rigComing_.node = roads->FindNode(fwd ? d.to : d.from);
    rigComing_.lane = LaneOf(rp.edge, fwd);
    rigComing_.toNode = fwd ? roads->EdgeLength(rp.edge) - rp.s : rp.s;
    float speed = t->ForwardSpeed() / 3.6f;
    if (rigComing_.node >= 0 && speed > 1.0f) {
        float front = FlatDistance(playerFront_, playerAt_);
        float toDisc = rigComing_.toNode - roads->JunctionRadius(rigComing_.node) - front;
        rigComing_.seconds = std::max(0.0f, toDisc) / speed;
    }
}

bool TrafficSystem::RigMayMeet(int node, int entryLane, int exitLane) const {
    if (rigComing_.lane == entryLane) return false;  // it comes up behind the car
    if (rigComing_.lane < 0) return true;            // from a yard, any way at all
    for (int way : crossingsAt_[static_cast<size_t>(node)]) {
        const Path& q = paths_[static_cast<size_t>(way)];
        if (q.fromLane == rigComing_.lane &&
            Meets(entryLane, exitLane, q.fromLane, q.toLane) != Meeting::None)
            return true;
    }
    return false;
}

void TrafficSystem::Step(float dt) {
    if (!built_) BuildPaths();
    if (dt <= 0 || paths_.empty()) return;
    GatherObstacles();
    nearbyAge_ += dt;
    for (auto& list : claims_)
        for (JunctionClaim& c : list) c.age += dt;

    // The player's rig holds the junction it is in or about to enter.
    int playerNode = -1;
    bool playerInside = false;
    if (TruckController* t = TruckController::ActivePlayerVehicle();
        t && roads && t->Object().ActiveInHierarchy()) {
        Vec3 tp = t->Object().Position();
        playerAt_ = tp;
        auto* box = t->Object().Get<engine::BoxCollider>();
        float half = box ? box->size.z * 0.5f + box->center.z : 4.0f;
        playerFront_ = tp + Flat(t->Object().Forward()) * half;
        for (int n = 0; n < roads->NodeCount(); ++n) {
            if (roads->EdgesAt(n).size() < 3) continue;
            Vec3 d = roads->Node(n).position - tp;
            d.y = 0;
            float r = roads->JunctionRadius(n);
            if (d.Length() < r + 4.0f) playerInside = true;
            if (d.Length() < r + 12.0f) {
                playerNode = n;
                break;
            }
        }
    }
    FindRigApproach();
    if (playerNode_ >= 0 && playerNode_ != playerNode) Release(playerNode_, -1);
    playerNode_ = playerNode;
    if (playerNode >= 0) Claim(playerNode, -1, -2, playerInside);

    Populate();
    AskLights();

    onPath_.resize(paths_.size());
    for (auto& v : onPath_) v.clear();
    for (size_t i = 0; i < cars_.size(); ++i)
        if (cars_[i].active)
            onPath_[static_cast<size_t>(cars_[i].path)].push_back(static_cast<int>(i));

    // Everyone decides from the same picture, then everyone moves.
    std::vector<float> accel(cars_.size(), 0.0f);
    for (size_t i = 0; i < cars_.size(); ++i) {
        Car& c = cars_[i];
        if (!c.active) continue;
        IdmParams p = idm;
        p.desiredSpeed = paths_[static_cast<size_t>(c.path)].limit * c.desiredSpeed;
        float leaderSpeed = 0;
        bool rig = false;
        c.gap = LeaderGap(static_cast<int>(i), leaderSpeed, rig);
        // A car and the rig each waiting for the other would wait for ever:
        // after a while the car gives up and goes back to the pool.
        bool held = (rig && c.speed < 0.1f && leaderSpeed < 0.3f) || c.blockedByRig;
        c.heldByRig = held ? c.heldByRig + dt : 0.0f;
        c.stillFor = c.speed < 0.1f ? c.stillFor + dt : 0.0f;
        float a = IdmAcceleration(p, c.speed, c.gap, leaderSpeed);
        float stop = StopFor(static_cast<int>(i));
        if (stop < kNone && redLight_) c.stillFor = 0;  // waiting its turn at lights is no jam
        // A stop line is a leader standing still there (the car's front stops at it).
        if (stop < kNone)
            a = std::min(a, IdmAcceleration(p, c.speed, stop - c.halfLength + 0.8f * p.minGap, 0));
        accel[i] = a;
    }
    for (size_t i = 0; i < cars_.size(); ++i) {
        Car& c = cars_[i];
        if (c.active && (c.heldByRig > rigStandoffSeconds || c.stillFor > jamSeconds))
            Remove(static_cast<int>(i));
        if (!c.active) continue;
        c.speed = std::max(0.0f, c.speed + accel[i] * dt);
        // Never into the vehicle ahead, whatever the model says.
        float move = std::min(c.speed * dt, std::max(0.0f, c.gap));
        // Nor into the rig from any side: a car is moved by code and would
        // shove it like a wall. The leader test only sees what lies ahead
        // along the lane; a rig turning across a junction or swinging its
        // trailer over the lane may come in from the side.
        c.blockedByRig = move > 0 && BlockedByObstacle(c, move);
        if (c.blockedByRig) move = 0;
        if (move < c.speed * dt) c.speed = 0;
        c.s += move;
        int guard = 0;
        while (c.s > paths_[static_cast<size_t>(c.path)].length && guard++ < 4) {
            const Path& p = paths_[static_cast<size_t>(c.path)];
            float over = c.s - p.length;
            if (p.fromLane >= 0) {
                // Out of the junction onto the next lane.
                if (c.claimNode >= 0) Release(c.claimNode, static_cast<int>(i));
                c.claimNode = -1;
                c.committed = false;
                c.givingWay = false;
                c.path = p.toLane;
                c.nextLane = PickNext(c.path);
            } else if (c.nextLane >= 0) {
                // Copied first: laying out a new crossing may move the paths.
                int node = p.endNode;
                int from = c.path;
                c.path = Crossing(from, c.nextLane);
                if (c.claimNode == node) Claim(node, static_cast<int>(i), from, true);
            } else {
                c.s = p.length;
                c.speed = 0;
                break;
            }
            c.s = over;
        }
        Place(c);
    }
}

TrafficSystem::Outlook TrafficSystem::LookAhead(Vec3 position, Vec3 forward, float halfLength,
                                                float halfWidth, float range, float speed,
                                                float braking, const std::vector<Vec3>& sweep,
                                                float sweepBehind) const {
    Outlook out;
    Vec3 f = Flat(forward);
    for (const Car& c : cars_) {
        // Cars going its way; one coming the other way or across stops for
        // the rig itself, so only one right in front of it counts.
        if (!c.active) continue;
        bool along = engine::Dot(c.forward, f) >= 0.5f;
        TrafficObstacle o;
        o.centre = c.position;
        o.forward = c.forward;
        o.halfLength = c.halfLength;
        o.halfWidth = c.halfWidth;
        float leaderSpeed = std::max(0.0f, engine::Dot(c.forward, f) * c.speed);
        // Given the way it will sweep, that decides; straight ahead only the
        // bumper's own few metres count then, as a turning rig's axis points
        // at the cars waiting beside its way.
        float reach = along ? range : 8.0f;
        if (sweep.size() >= 2) reach = kBumperReach;
        float gap;
        if (InWay(position, f, halfLength, halfWidth, o, reach, gap) && gap < out.gap) {
            out.gap = gap;
            out.leaderSpeed = leaderSpeed;
        }
        // The sweep of a turn: a car waiting at its line on the road turned
        // into lies off the rig's axis but in the way of its cab.
        if (sweep.size() < 2 || FlatDistance(c.position, position) > range) continue;
        float at = 0;
        for (size_t k = 1; k < sweep.size() && at - sweepBehind < out.gap; ++k) {
            Vec3 a = sweep[k - 1], b = sweep[k];
            float len = FlatDistance(a, b);
            if (len > 1e-3f && at + len > sweepBehind) {
                Vec3 mid = (a + b) * 0.5f, dir = Flat(b - a);
                // A car coming across or the other way counts where it will
                // be by the time the rig gets here: stopped only by the rig
                // itself, one that is in the way then stands across it.
                TrafficObstacle w = o;
                if (!along && c.speed > 0.5f) {
                    float reachIn = std::max(0.0f, at - sweepBehind) / std::max(speed, 2.0f);
                    float travel = c.speed * std::min(reachIn + kCrossingSeconds, kCrossingLimit);
                    w.centre = c.position + c.forward * (0.5f * travel);
                    w.halfLength = c.halfLength + 0.5f * travel;
                }
                if (Overlaps(mid, dir, len * 0.5f, halfWidth, w, kSweepMargin)) {
                    // To the car's near face along this piece of the way.
                    Vec3 d = w.centre - a;
                    d.y = 0;
                    float depth = std::fabs(engine::Dot(w.forward, dir)) * w.halfLength +
                                  std::fabs(engine::Dot(RightOf(w.forward), dir)) * w.halfWidth;
                    float into = std::clamp(engine::Dot(d, dir) - depth, 0.0f, len);
                    float g = std::max(0.0f, at + into - sweepBehind);
                    if (g < out.gap) {
                        out.gap = g;
                        out.leaderSpeed = std::max(0.0f, engine::Dot(c.forward, dir) * c.speed);
                    }
                    break;
                }
            }
            at += len;
        }
    }
    if (!roads || roads->EdgeCount() == 0 || !built_) return out;
    RoadPosition rp = roads->Nearest(position);
    if (rp.edge < 0 || !rp.onRoad) return out;
    const RoadEdgeDesc& d = roads->Edge(rp.edge);
    bool fwd = engine::Dot(DirectionOf(rp.heading), f) >= 0;
    int node = roads->FindNode(fwd ? d.to : d.from);
    if (node < 0) return out;
    float toNode = fwd ? roads->EdgeLength(rp.edge) - rp.s : rp.s;
    float dist = toNode - StopLineRadius(node) - halfLength;
    if (dist < 0 || dist > range) return out;
    // A light or a junction that turns against a rig too close to stop
    // gently is driven through: braking hard would throw its load.
    if (speed * speed > 2.0f * braking * dist) return out;
    if (TrafficLights* l = LightsAt(node)) {
        if (l->StateFor(rp.edge) != TrafficLights::Light::Green) out.stopDistance = dist;
        return out;
    }
    if (roads->EdgesAt(node).size() < 3) return out;
    // Wait while a car is crossing the junction. Not for one standing in
    // it (it waits for the rig, or for something the rig cannot change),
    // nor for one still coming: the cars give way to a rig nearer than them.
    int ownLane = LaneOf(rp.edge, fwd);
    for (const JunctionClaim& c : claims_[static_cast<size_t>(node)]) {
        if (c.car < 0 || c.entryLane == ownLane || !c.inside) continue;
        if (cars_[static_cast<size_t>(c.car)].speed > 0.5f) out.stopDistance = dist;
    }
    return out;
}

float TrafficSystem::SafeSpeed(const Outlook& o, float braking) const {
    float gap = o.gap, leader = o.leaderSpeed;
    if (o.stopDistance < gap) {
        gap = o.stopDistance;
        leader = 0;
    }
    if (gap >= kNone) return kNone;
    float room = std::max(0.0f, gap - idm.minGap);
    float stopping = std::sqrt(2.0f * braking * room);
    float following = leader + (room - idm.timeHeadway * leader) / 2.0f;
    return std::max(0.0f, std::min(stopping + 0.5f * leader, following));
}

}  // namespace kits
