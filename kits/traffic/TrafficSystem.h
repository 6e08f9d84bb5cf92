// kits/traffic: the pool of town cars kept around the player. Cars follow
// the lanes of the road network, turn at random (seeded) at junctions, hold
// their gap with the intelligent driver model, stop at red lights and give
// way at junctions, and are moved by code (kinematic bodies), so they must
// see the player's rig as a leader: it is the one thing they cannot push.
//
// Right of way at a junction without lights: the main road is the pair of
// roads that run straight through it (at a T, the top of the T; a cross of
// two straight roads has none, and there the first to ask goes first), and
// at a roundabout the ring. Going straight on along the main road (or round
// the ring) comes first, turning off it second, joining from a side road
// last. A car gives way to those before it by taking a gap: into the lane it
// joins, when the car that would follow it need not brake harder than
// `mergeBrake` (and it need not brake harder behind the one it follows);
// across a lane, when it is clear of the crossing before the car coming
// along it arrives. Cars into one lane from two ways keep their gaps to each
// other by their distances to where the ways meet.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/render.h"
#include "kits/traffic/Idm.h"

namespace kits {

class RoadNetwork;
class TrafficLights;

// One look of a pooled car: mesh, size (width, height, length) and paint.
struct TrafficLook {
    std::string mesh = "car";
    engine::Vec3 size{2.0f, 1.5f, 4.5f};
    std::string material = "TrafficPaint";
    engine::Color color{0.9f, 0.9f, 0.2f, 1};
};

// Something the cars must keep clear of but do not steer: the player's rig,
// cars that move on their own loops. Length along its forward axis.
struct TrafficObstacle {
    engine::Vec3 centre{};
    engine::Vec3 forward{0, 0, 1};
    float halfLength = 4, halfWidth = 1.3f;
    engine::Vec3 velocity{};
};

class TrafficSystem : public engine::Component {
    ENGINE_COMPONENT(TrafficSystem)
public:
    const RoadNetwork* roads = nullptr;
    engine::SceneObject* carRoot = nullptr;  // where the pool's cars live
    // Cars appear out of the sight of an eye `viewBehind` metres behind the
    // player's rig, looking along it (the chase view's place), never of the
    // camera itself: the camera is the player's to change and a replay does
    // not hold it, so where cars may appear must not depend on it. Without a
    // player truck, `viewer`'s own sight decides.
    engine::SceneObject* viewer = nullptr;
    float viewBehind = 14.0f;
    // What cars keep clear of, besides each other; the player's truck and
    // its trailers are added each step.
    std::vector<engine::SceneObject*> obstacles;
    bool followPlayer = true;  // centre the pool on the player's truck
    engine::Vec3 centre{};     // the pool's centre without a player
    int poolSize = 24;
    float radius = 300.0f;          // cars live within this of the centre...
    float removeMargin = 40.0f;     // ...and go once this much beyond it
    float hiddenDistance = 150.0f;  // beyond this a car appearing goes unnoticed
    float viewHalfAngle = 60.0f;    // degrees either side of the eye's forward
    float leaderRange = 80.0f;
    float spawnClearance = 25.0f;  // metres of free lane around a new car
    int spawnTriesPerStep = 3;
    float claimDistance = 18.0f;      // a car asks for a junction this far before it
    float mergeBrake = 3.0f;          // m/s^2 a gap taken may ask of the car behind
    float crossingMargin = 1.0f;      // s clear of a crossing before a car comes
    float giveWayLookout = 110.0f;    // metres up the main road a car joining looks
    float rigMargin = 3.0f;           // s clear of the rig's way before the rig comes
    float rigStandoffSeconds = 4.0f;  // a car held this long by a standing rig leaves
    float obstacleMargin = 0.4f;      // metres a car keeps off the rig's boxes, side on
    float stopLineSetback = 4.0f;     // stop lines this far outside a junction's disc
    // A car stuck this long (a knot no rule untangles) goes back to the pool.
    float jamSeconds = 15.0f;
    IdmParams idm;
    uint32_t seed = 1;
    std::vector<TrafficLook> looks{TrafficLook{}};
    std::vector<TrafficLights*> lights;  // any order; found by their node
    // Roads the cars keep out of (yards, where loads stand waiting).
    std::vector<int> closedRoads;

    // A car of the pool. `path` indexes Paths(); `s` is metres along it.
    struct Car {
        bool active = false;
        int path = -1;
        float s = 0;
        float speed = 0;
        float desiredSpeed = 0;
        int nextLane = -1;  // the lane after the coming junction
        int look = 0;
        int claimNode = -1;         // the junction it has asked for
        bool committed = false;     // granted it and too near to stop in comfort: it goes
        bool givingWay = false;     // last step it waited its turn at its junction
        float heldByRig = 0;        // seconds stood still behind a standing obstacle
        bool blockedByRig = false;  // last step it stopped short of an obstacle's side
        float stillFor = 0;         // seconds stood still, lights aside
        float halfLength = 2.25f, halfWidth = 1.0f;
        float gap = 1e9f;  // to its leader, last step (metres, bumper to bumper)
        engine::Vec3 position{};
        engine::Vec3 forward{0, 0, 1};
        // The car's look; checked, as the scene may have destroyed the car first.
        engine::Ref<engine::MeshView> view;
        engine::SceneObject* Object() const { return view ? &view->Object() : nullptr; }
    };
    // A lane (from one junction's stop line to the next's) or the way
    // across a junction from one lane into another.
    struct Path {
        std::vector<engine::Vec3> points;
        std::vector<float> along;  // metres at each point
        float length = 0;
        int edge = -1;                   // lanes: the road
        bool forward = true;             // lanes: from -> to
        bool ring = false;               // lanes: a one-way road (a roundabout's ring)
        int endNode = -1;                // the junction a lane runs into, or a crossing is in
        int fromLane = -1, toLane = -1;  // crossings
        float limit = 13;                // m/s
    };

    const std::vector<Car>& Cars() const { return cars_; }
    const std::vector<Path>& Paths() const { return paths_; }
    int ActiveCount() const;
    // The lane of `edge` in a direction, or -1.
    int LaneOf(int edge, bool forward) const;
    // Puts a car of the pool on a lane; -1 when the pool is full or the lane
    // unknown. `nextLane`: where it goes on at the coming junction (-1: any way).
    int Spawn(int lane, float s, float speed, int nextLane = -1);
    void Remove(int car);
    void RemoveAll();
    // Lays out the lanes and junction crossings from `roads` (once; the
    // first step does it too).
    void Prepare() {
        if (!built_) BuildPaths();
    }
    // One step of the whole traffic (Update calls it with the frame time).
    void Step(float dt);
    // A point and heading of a path at `s`.
    engine::Vec3 PointOf(int path, float s, engine::Vec3* forward = nullptr) const;

    // For another driver (the autopilot) at a pose, going at `speed` and
    // braking at `braking` m/s^2 at most: the gap to the first car ahead
    // going its way within `range` and that car's speed, and the metres to
    // a stop line it must stop at (a red or amber light, or a junction that
    // another vehicle holds) and can stop at. 1e9 when there is none.
    struct Outlook {
        float gap = 1e9f;
        float leaderSpeed = 0;
        float stopDistance = 1e9f;
    };
    // With `sweep` (the path the driver will take, from a point `sweepBehind`
    // metres behind its front bumper), a car standing or moving in that
    // corridor counts as being in the way, at the distance along it.
    Outlook LookAhead(engine::Vec3 position, engine::Vec3 forward, float halfLength,
                      float halfWidth, float range, float speed, float braking,
                      const std::vector<engine::Vec3>& sweep = {}, float sweepBehind = 0) const;
    // Speed a driver braking at `braking` may hold for that outlook (m/s).
    float SafeSpeed(const Outlook& o, float braking) const;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void Update() override;

private:
    struct JunctionClaim {
        int car;        // -1: the player's rig
        int entryLane;  // lane it comes from
        uint64_t order;
        bool inside;     // on its way across
        bool committed;  // on its way or too near to stop: others wait for it as if inside
        float age;
    };
    // How two ways across a junction meet: not at all, into the same lane,
    // or across each other, and where (metres from each one's start) the
    // first way last comes near the second and the second first comes near
    // the first.
    enum class Meeting { None, Merge, Cross };
    struct Meet {
        Meeting kind = Meeting::None;
        float mineTo = 0, theirsFrom = 0;
    };
    void BuildPaths();
    int Crossing(int fromLane, int toLane);
    int PickNext(int lane);
    TrafficLights* LightsAt(int node) const;
    void AskLights();
    // Distance from a junction's centre to the stop lines of the roads into it.
    float StopLineRadius(int node) const;
    void GatherObstacles();
    void Populate();
    bool OutOfSight(engine::Vec3 p) const;
    // Where the eye that decides what is out of sight is, and its forward.
    bool Eye(engine::Vec3& at, engine::Vec3& forward) const;
    // `obstacle`: the leader is one of the obstacles (the rig), not a car.
    float LeaderGap(int car, float& leaderSpeed, bool& obstacle) const;
    // Metres to the stop line ahead if the car must stop there, else 1e9.
    float StopFor(int car);
    // Moving `move` metres on would take the car into one of the obstacles.
    bool BlockedByObstacle(const Car& c, float move) const;
    bool MayEnter(int node, int car, int entryLane) const;
    // Whether the player's rig lets a car into its junction.
    bool RigAllows(int node, int car) const;
    // 0: straight on along the main road or round the ring, 1: turning off
    // the main road, 2: joining from a side road. Lower goes first.
    int GiveWayRank(int fromLane, int toLane) const;
    Meeting Meets(int fromA, int toA, int fromB, int toB) const {
        return Where(fromA, toA, fromB, toB).kind;
    }
    Meet Where(int fromA, int toA, int fromB, int toB) const;
    // Whether a car at `dMe` metres from where two ways meet in one lane can
    // go in beside `other`, `dOther` metres from it: the one behind need not
    // brake harder than mergeBrake, and the gap is more than the least one.
    bool MergeFits(const Car& me, float dMe, const Car& other, float dOther) const;
    // Seconds to cover `distance` from `speed`, speeding up to `top` at most.
    float TravelTime(float distance, float speed, float top) const;
    float CrossingLength(int fromLane, int toLane) const;
    // The lane a car leaves its junction by (-1 when it has no way on).
    int ExitOf(int car) const;
    // The way across a junction from one lane into another, as a curve.
    static constexpr int kCurvePoints = 9;
    void CrossingCurve(int fromLane, int toLane, engine::Vec3 (&out)[kCurvePoints]) const;
    void Claim(int node, int car, int entryLane, bool inside, bool committed = false);
    void Release(int node, int car);
    void Place(Car& c);
    float Random01();
    engine::Vec3 PoolCentre() const;

    bool built_ = false;
    std::vector<Car> cars_;
    std::vector<Path> paths_;
    std::vector<int> laneOf_;  // 2*edge + (forward ? 0 : 1) -> path or -1
    std::unordered_map<int64_t, int> crossings_;
    std::vector<std::vector<int>> approaches_;   // per node, the lanes ending there
    std::vector<std::vector<int>> crossingsAt_;  // per node, its ways across
    std::vector<std::vector<int>> mergesInto_;   // per lane, the ways across into it
    std::vector<std::pair<int, int>> mainRoad_;  // per node, its two main roads or -1
    std::vector<bool> roundabout_;               // per node, a ring runs through it
    // How pairs of ways meet, worked out once each: the cars ask it every step.
    mutable std::unordered_map<uint64_t, Meet> meets_;
    std::vector<std::vector<int>> onPath_;            // cars per path, this step
    std::vector<std::vector<JunctionClaim>> claims_;  // per node
    std::vector<TrafficObstacle> obstacleBoxes_;
    std::vector<int> nearbyLanes_;
    float nearbyAge_ = 1e9f;
    uint64_t claimOrder_ = 0;
    uint32_t rng_ = 0;
    int playerNode_ = -1;
    bool redLight_ = false;  // the last StopFor was for lights
    // The junction the rig drives towards on its road, the lane it comes in
    // by, and metres and seconds to that junction's disc (at its speed).
    struct RigApproach {
        int node = -1, edge = -1, lane = -1;
        float toNode = 1e9f, seconds = 1e9f;
    };
    RigApproach rigComing_;
    void FindRigApproach();
    // Whether one of the ways the rig may take from its lane meets a car's.
    bool RigMayMeet(int node, int entryLane, int exitLane) const;
    engine::Vec3 playerAt_{};
    engine::Vec3 playerFront_{};  // the rig's front bumper
};

}  // namespace kits
