// kits/navigation: the road network: junction nodes joined by roads made of
// straight pieces and circular bends, with lanes and heights. It answers the
// questions everything that follows a road asks: where the lanes run, which
// road a point is on, and the shortest drive from one point to another.
//
// Conventions (the engine's): y is up; a heading is a yaw in degrees about y,
// 0 faces +z and 90 faces +x, so turning right raises the heading. Curvature
// is in 1/m and positive for a right-hand bend. Traffic keeps right: the lane
// of a direction lies to the right of the road's centre line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace kits {

// ---- Description (filled from data by content) -------------------------

struct RoadNodeDesc {
    std::string name;
    engine::Vec3 position{};  // y is the road's height there
};

// A road from node `from` to node `to`. Its centre line is the polyline
// from -> via... -> to with each via corner rounded by a circular bend of the
// matching radius (straight, bend, straight, ...), so a road always starts
// and ends exactly on its nodes. The height runs linearly between the
// polyline's points along the road (a via point's height is reached at the
// middle of its bend).
struct RoadEdgeDesc {
    std::string name;
    std::string from, to;
    std::vector<engine::Vec3> via;
    std::vector<float> radii;  // one per via corner, metres
    float width = 10;          // whole road, metres
    int lanes = 1;             // per direction; a one-way road has them all one way
    bool oneWay = false;       // only from -> to (a roundabout's ring)
    float speedLimit = 16;     // m/s
};

struct RoadNetworkDesc {
    std::vector<RoadNodeDesc> nodes;
    std::vector<RoadEdgeDesc> edges;
};

// ---- Queries ------------------------------------------------------------

// A sampled point of a road's centre line or lane.
struct RoadSample {
    engine::Vec3 position{};
    float heading = 0;    // degrees, direction of travel
    float curvature = 0;  // 1/m, + bends right
    float s = 0;          // metres along the road from its `from` node
};

// A point of a route: where to drive and how fast a rig may take it.
struct RoutePoint {
    engine::Vec3 position{};
    float heading = 0;     // degrees, direction of travel
    float curvature = 0;   // 1/m, + bends right
    float speedLimit = 0;  // m/s hint: the road's limit, lowered for bends
                           // (lateral 2 m/s^2) and for braking (2 m/s^2)
                           // into the bends ahead
    float distance = 0;    // metres from the route's first point
};

struct Route {
    std::vector<RoutePoint> points;  // empty when no route exists
    std::vector<int> nodes;          // junctions passed, in order
    std::vector<int> edges;          // roads driven, in order
    float length = 0;
};

// How much of a route to work out: the guide's arrow asks only where the
// way goes and how far along it each point is; driving it needs the
// headings, the bends and the speeds as well.
enum class RouteDetail { Full, Points };

// Where a point is with respect to the nearest road.
struct RoadPosition {
    int edge = -1;  // -1 on an empty network
    float s = 0;    // metres along that road
    engine::Vec3 centre{};
    float heading = 0;    // the road's heading at s (from -> to)
    float lateral = 0;    // signed offset from the centre line, + right of heading
    float distance = 0;   // horizontal distance to the centre line
    bool onRoad = false;  // within the road's half width (or a junction's disc)
};

class RoadNetwork {
public:
    // Builds the network; on bad data returns nullopt and sets `error` to
    // one line naming the field ("edges[3].radii[1]: ...").
    static std::optional<RoadNetwork> Build(const RoadNetworkDesc& desc, std::string* error);
    RoadNetwork() = default;

    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    int EdgeCount() const { return static_cast<int>(edges_.size()); }
    const RoadNodeDesc& Node(int i) const { return nodes_.at(static_cast<size_t>(i)).desc; }
    const RoadEdgeDesc& Edge(int i) const { return edges_.at(static_cast<size_t>(i)).desc; }
    int FindNode(const std::string& name) const;  // -1 when unknown
    int FindEdge(const std::string& name) const;  // -1 when unknown
    float EdgeLength(int edge) const;
    // Edges meeting at a node.
    const std::vector<int>& EdgesAt(int node) const;
    // Radius of the paved disc that joins the roads meeting at a node.
    float JunctionRadius(int node) const;

    // The centre line of a road, sampled every 2 m at most (and every 5
    // degrees on bends), from `from` to `to`.
    const std::vector<RoadSample>& CentreLine(int edge) const;
    // The centre of a direction's outer lane: forward = from -> to. Empty
    // for the reverse of a one-way road.
    std::vector<RoadSample> Lane(int edge, bool forward) const;
    // Lateral offset of the outer lane's centre from the road's centre line.
    float LaneOffset(int edge) const;

    RoadPosition Nearest(engine::Vec3 point) const;
    bool OnRoad(engine::Vec3 point) const { return Nearest(point).onRoad; }

    // The centre line's point `s` metres along a road (clamped to it).
    RoadSample PointAt(int edge, float s) const;

    // The shortest drive (A* on road lengths) from the road point nearest
    // `from` to the road point nearest `to`, along the lanes with the bends
    // of the junctions rounded. The first point is in the lane beside
    // `from`'s projection, the last beside `to`'s. A route never turns round
    // on a road or at a junction (only at a dead end); given a `heading`
    // (the rig's, degrees) it also sets off the way the rig faces. Empty if
    // `to` cannot be reached (one-way roads). With RouteDetail::Points the
    // points have their position and distance only.
    Route FindRoute(engine::Vec3 from, engine::Vec3 to, std::optional<float> heading = std::nullopt,
                    RouteDetail detail = RouteDetail::Full) const;
    std::vector<RoutePoint> RoutePoints(engine::Vec3 from, engine::Vec3 to,
                                        std::optional<float> heading = std::nullopt) const {
        return FindRoute(from, to, heading).points;
    }

private:
    struct NodeInfo {
        RoadNodeDesc desc;
        std::vector<int> edges;
        float junctionRadius = 0;
    };
    struct EdgeInfo {
        RoadEdgeDesc desc;
        int from = -1, to = -1;
        float length = 0;
        std::vector<RoadSample> samples;
        engine::Vec3 boundsMin{}, boundsMax{};
    };
    // A piece of a route: a stretch of one road in one direction.
    struct Leg {
        int edge;
        bool forward;
        float s0, s1;  // along the road, s0 -> s1 in the direction of travel
    };
    // The centre lines' pieces (sample i to i + 1 of a road) filed by the
    // square cells of a grid they cross, so Nearest measures only the
    // pieces round a point: the traffic and the autopilot ask it every frame.
    struct LinePiece {
        int edge;
        int index;
    };
    struct PieceGrid {
        float cell = 20;  // metres
        float minX = 0, minZ = 0;
        int nx = 0, nz = 0;
        std::vector<int> first;  // per cell (x-major), its run in `pieces`; one more at the end
        std::vector<LinePiece> pieces;
    };
    RoadSample SampleAt(int edge, float s) const;
    std::vector<engine::Vec3> LegPoints(const Leg& leg) const;
    void FilePieces();

    std::vector<NodeInfo> nodes_;
    std::vector<EdgeInfo> edges_;
    PieceGrid grid_;
};

// Heading in degrees of a horizontal direction (x, z).
float HeadingOf(engine::Vec3 direction);
// Unit horizontal direction of a heading.
engine::Vec3 DirectionOf(float heading);

}  // namespace kits
