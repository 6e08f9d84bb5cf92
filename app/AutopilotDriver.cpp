#include "app/AutopilotDriver.h"

#include <cmath>
#include <iomanip>
#include <memory>
#include <sstream>

#include "app/Console.h"
#include "app/ConsoleCommands.h"
#include "content/GameData.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "game/driving/CargoItemController.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameplayController.h"
#include "game/driving/GameplayModeController.h"
#include "game/state/MyPrefsController.h"
#include "kits/autopilot/Autopilot.h"
#include "kits/navigation/RoadNetwork.h"
#include "kits/traffic/TrafficSystem.h"
#include "kits/vehicle/Trailer.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr const char* kObjectName = "Autopilot";
// Bends of the way to a zone where no road leads there (metres).
constexpr float kOpenGroundRadius = 20.0f;
// A finish line is driven through, not stopped at.
constexpr float kRunOut = 60.0f;
// A trailer this close to the zone shown for it waits to be coupled there.
constexpr float kTrailerReach = 30.0f;
// Passing a trailer that waits in the lane: from this far behind its
// kingpin, this far to the left, to the spot ahead of it where the coupling
// begins (the rig's origin, metres ahead of the kingpin), reached within
// kReadyReach.
constexpr float kApproachBehind = 40.0f;
constexpr float kPassOffset = 6.0f;
constexpr float kReadyAhead = 26.0f;
constexpr float kReadyReach = 6.0f;

bool Shown(const SceneObject* o) { return o && o->ActiveInHierarchy(); }

bool IsZone(const SceneObject* o) {
    auto* box = o->Get<engine::BoxCollider>();
    return box && box->isTrigger && o->ActiveInHierarchy();
}

// The zone the game shows next: the first shown zone of the level being
// driven (zones stand in stage order), or the destination's delivery zone.
SceneObject* NextZone() {
    GameplayModeController* m = GameplayModeController::Instance();
    if (!m) return nullptr;
    if (MyPrefsController::GetCurrentMode() == 0) {
        int level = MyPrefsController::GetCurrentLevel();
        if (level < 0 || level >= static_cast<int>(m->levels.size())) return nullptr;
        SceneObject* root = m->levels[static_cast<size_t>(level)];
        if (!Shown(root)) return nullptr;
        for (SceneObject* c : root->Children())
            if (IsZone(c)) return c;
        return nullptr;
    }
    for (SceneObject* z : m->locationParkingPoints)
        if (z && IsZone(z)) return z;
    return nullptr;
}

// A trailer waiting at a pick-up zone for the fifth wheel to back under it.
kits::Trailer* WaitingTrailer(SceneObject* zone) {
    if (!zone || zone->tag != "Trailer" || !zone->Parent()) return nullptr;
    kits::Trailer* best = nullptr;
    float bestD = kTrailerReach;
    for (kits::Trailer* t : zone->Parent()->GetInHierarchy<kits::Trailer>(false)) {
        if (!t->attachOnContact || t->Attached() || !t->Object().ActiveInHierarchy()) continue;
        float d = engine::Distance(t->KingpinPosition(), zone->Position());
        if (d < bestD) {
            bestD = d;
            best = t;
        }
    }
    return best;
}

// The game has the word: frozen time, a cutscene, a panel, or the wheel
// taken from the driver. The autopilot brakes and waits it out.
bool GameHasTheWord(engine::Engine& e, kits::TruckController& truck) {
    if (e.TimeScale() <= 0 || !truck.canControl) return true;
    if (engine::RigidBody* rb = truck.Body(); rb && rb->Constraints() != engine::FreezeNone)
        return true;
    if (GameplayController* gc = GameplayController::Instance())
        if (Shown(gc->cinemachineCamera) || Shown(gc->pausePanel)) return true;
    if (GameEndController* end = GameEndController::Instance())
        if (Shown(end->levelCompletePanel) || Shown(end->levelFailPanel)) return true;
    return false;
}

float Yaw(const SceneObject& o) { return o.Rotation().YawDegrees(); }

const kits::RoadNetwork* Roads() {
    const content::GameData* data = content::SharedGameData();
    return data && data->world.roads.EdgeCount() > 0 ? &data->world.roads : nullptr;
}

// The way from the rig to a zone: the roads' shortest route, setting off the
// way the rig faces, or where no road leads there a turn over open ground
// entering the zone along its length.
std::vector<Vec3> RouteTo(const kits::TruckController& truck, const SceneObject& zone, bool through,
                          std::vector<float>* limits = nullptr) {
    const SceneObject& t = truck.Object();
    if (const kits::RoadNetwork* roads = Roads()) {
        std::vector<kits::RoutePoint> r = roads->RoutePoints(t.Position(), zone.Position(), Yaw(t));
        if (r.size() >= 2) {
            std::vector<Vec3> pts;
            for (const auto& p : r) pts.push_back(p.position);
            // The roads' own limits, a bend's and a junction's included.
            if (limits)
                for (const auto& p : r) limits->push_back(p.speedLimit);
            if (through) {
                pts.push_back(pts.back() + kits::DirectionOf(r.back().heading) * kRunOut);
            }
            return pts;
        }
    }
    Vec3 from = t.Position(), to = zone.Position();
    to.y = from.y;
    float bearing = std::atan2(to.x - from.x, to.z - from.z) * engine::kRadToDeg;
    float along = Yaw(zone);
    auto off = [](float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return d > 180.0f ? 360.0f - d : d;
    };
    if (off(along + 180.0f, bearing) < off(along, bearing)) along += 180.0f;
    std::vector<Vec3> route = kits::TurnPath(from, Yaw(t), to, along, kOpenGroundRadius);
    if (through) {
        float h = along * engine::kDegToRad;
        route.push_back(to + Vec3{std::sin(h), 0, std::cos(h)} * kRunOut);
    }
    return route;
}

// The drive that ends just ahead of a trailer waiting in the lane, ready to
// line up; empty when the rig is there already or no road leads there.
std::vector<Vec3> ApproachPast(const kits::TruckController& truck, kits::Trailer& trailer) {
    const kits::RoadNetwork* roads = Roads();
    if (!roads) return {};
    const SceneObject& t = truck.Object();
    Vec3 h = trailer.Object().Forward();
    h = Vec3{h.x, 0, h.z}.Normalized();
    Vec3 pin = trailer.KingpinPosition();
    pin.y = t.Position().y;
    Vec3 left = Vec3{-h.z, 0, h.x};
    Vec3 ready = pin + h * kReadyAhead;
    if (engine::Distance(t.Position(), ready) < kReadyReach) return {};
    Vec3 behind = pin - h * kApproachBehind;
    std::vector<kits::RoutePoint> r = roads->RoutePoints(t.Position(), behind, Yaw(t));
    if (r.size() < 2) return {};
    std::vector<Vec3> pts;
    for (const auto& p : r) pts.push_back(p.position);
    // Past the trailer in the other lane, then a long, gentle merge back into
    // its lane, so the rig stops in line with it, ready to back straight in.
    for (float along : {-28.0f, -20.0f, -8.0f, 0.0f, 4.0f})
        pts.push_back(pin + h * along + left * kPassOffset);
    pts.push_back(pin + h * 12.0f + left * (kPassOffset * 0.5f));
    pts.push_back(pin + h * 20.0f + left * (kPassOffset * 0.1f));
    pts.push_back(ready);
    pts.push_back(ready + h * 4.0f);
    return pts;
}

// What the autopilot is after in the current scene. A scene load leaves the
// handles empty, and the next frame plans afresh.
struct Director {
    engine::Ref<SceneObject> zone;
    engine::Ref<kits::TruckController> truck;
    // The trailer this drive set out to couple. Its zone acts as the rig
    // pulls up ahead of it, and the level shows the next zone before the
    // fifth wheel is under the kingpin: the coupling still comes first.
    engine::Ref<kits::Trailer> pickUp;
    int pickUpTries = 0;

    void Plan(kits::Autopilot& ap) {
        engine::Engine& e = ap.GetEngine();
        kits::TruckController* t = ap.Truck();
        if (!t) {
            ap.Idle();
            return;
        }
        if (truck.Get() != t) {  // a new scene, a new truck
            truck = t;
            zone = {};
            pickUp = {};
            ap.Idle();
        }
        GameplayController* gc = GameplayController::Instance();
        // The key is the player's where the dashboard shows it; in the race
        // the start signal turns it.
        ap.mayStartEngine = gc && Shown(gc->startEngineButton);
        if (GameHasTheWord(e, *t)) {
            ap.Hold();
            return;
        }
        ap.Resume();
        // A coupling runs to its end, whatever zones it passes.
        if (ap.CouplingTarget()) return;
        if (kits::Trailer* p = pickUp.Get()) {
            if (p->Attached() || !p->Object().ActiveInHierarchy() || pickUpTries >= 2) {
                pickUp = {};
            } else if (ap.CurrentPhase() == kits::Autopilot::Phase::Driving) {
                return;  // still on the way past it
            } else {
                ++pickUpTries;
                ap.CoupleTo(*p);
                return;
            }
        }
        SceneObject* next = NextZone();
        if (!next) {
            ap.Idle();
            zone = {};
            return;
        }
        if (next == zone.Get() && ap.CurrentPhase() != kits::Autopilot::Phase::Idle) return;
        zone = next;
        ap.looseCargo = !t->Trailers().empty() && !e.FindComponents<CargoItemController>().empty();
        if (kits::Trailer* waiting = WaitingTrailer(next)) {
            pickUp = waiting;
            pickUpTries = 0;
            // A trailer waiting in the lane, facing on: over the roads to
            // behind it, past it in the other lane, back into the lane ahead
            // of it, and only then line up and back under its kingpin.
            std::vector<Vec3> approach = ApproachPast(*t, *waiting);
            if (!approach.empty()) {
                ap.DriveTo(approach, true);
                return;
            }
            ++pickUpTries;
            ap.CoupleTo(*waiting);
            return;
        }
        bool through = next->tag == "Level3FinishLine";
        std::vector<float> limits;
        std::vector<Vec3> route = RouteTo(*t, *next, through, &limits);
        ap.DriveTo(route, !through, limits);
    }
};

}  // namespace

namespace {
// The town's traffic seen from the rig's front bumper: it keeps its gap like
// the cars do and waits where they would.
float WayAhead(engine::Engine& engine, engine::Ref<kits::TrafficSystem>& cache,
               kits::TruckController& truck, float braking, const std::vector<Vec3>& path) {
    kits::TrafficSystem* traffic = cache.Get();
    if (!traffic) {
        traffic = engine.FindComponent<kits::TrafficSystem>();
        if (!traffic) return 1e9f;
        cache = engine::Ref<kits::TrafficSystem>(traffic);
    }
    if (!traffic->IsActive()) return 1e9f;
    SceneObject& o = truck.Object();
    auto* box = o.Get<engine::BoxCollider>();
    float halfLength = box ? box->size.z * 0.5f + box->center.z : 4.0f;
    float halfWidth = box ? box->size.x * 0.5f : 1.3f;
    float speed = std::fabs(truck.ForwardSpeed()) / 3.6f;
    // The path starts at the rear axle, this far behind the front bumper.
    float rearAxle = truck.spec.axleShift - truck.spec.wheelBase * 0.5f;
    kits::TrafficSystem::Outlook ahead =
        traffic->LookAhead(o.Position(), o.Forward(), halfLength, halfWidth, 60.0f + 2.0f * speed,
                           speed, braking, path, halfLength - rearAxle);
    return traffic->SafeSpeed(ahead, braking);
}
}  // namespace

kits::Autopilot* FindAutopilot(engine::Engine& engine) {
    SceneObject* o = engine.Find(kObjectName);
    return o && o->ActiveInHierarchy() ? o->Get<kits::Autopilot>() : nullptr;
}

kits::Autopilot* SetAutopilot(engine::Engine& engine, bool on) {
    SceneObject* o = engine.Find(kObjectName);
    if (!on) {
        if (o) o->Hide();
        return nullptr;
    }
    if (!o) {
        o = engine.CreateObject(kObjectName);
        o->SurviveSceneChanges();
        auto* ap = o->Add<kits::Autopilot>();
        auto director = std::make_shared<Director>();
        ap->planner = [director](kits::Autopilot& a) { director->Plan(a); };
        ap->wayAhead = [&engine, cache = engine::Ref<kits::TrafficSystem>()](
                           kits::TruckController& truck, float braking,
                           const std::vector<Vec3>& path) mutable {
            return WayAhead(engine, cache, truck, braking, path);
        };
    }
    o->Show();
    return o->Get<kits::Autopilot>();
}

namespace {

const CommandRegistration autopilotCommand{
    {"autopilot", "on|off",
     "the autopilot drives the truck to each zone the level shows, couples trailers and waits "
     "through panels and cutscenes (it stays on across scene loads)",
     "Driving", [](Console& c, const CommandLine& a) {
         if (a.size() != 2 || (a[1] != "on" && a[1] != "off"))
             return c.Fail("usage: autopilot on|off");
         SetAutopilot(c.GetEngine(), a[1] == "on");
         return true;
     }}};

const char* PhaseName(kits::Autopilot::Phase p) {
    switch (p) {
        case kits::Autopilot::Phase::Idle:
            return "idle";
        case kits::Autopilot::Phase::Holding:
            return "holding";
        case kits::Autopilot::Phase::Driving:
            return "driving";
        case kits::Autopilot::Phase::Arrived:
            return "arrived";
        case kits::Autopilot::Phase::Turning:
            return "turning";
        case kits::Autopilot::Phase::Backing:
            return "backing";
        case kits::Autopilot::Phase::Coupled:
            return "coupled";
    }
    return "?";
}

const SubjectRegistration autopilotSubject{
    {"autopilot", "[PHASE]",
     "the autopilot's phase (off, idle, holding, driving, arrived, turning, backing, coupled), "
     "its target speed and the metres of path left",
     [](Console& c, const CommandLine& a, bool print) {
         kits::Autopilot* ap = FindAutopilot(c.GetEngine());
         std::string phase = ap ? PhaseName(ap->CurrentPhase()) : "off";
         if (!print) {
             if (a.size() != 3) return c.Fail("usage: expect autopilot <phase>");
             return c.Expect(phase == a[2], "autopilot " + a[2], "autopilot " + phase);
         }
         std::ostringstream s;
         s << "autopilot " << phase;
         if (ap && !ap->Path().empty())
             s << " target " << std::fixed << std::setprecision(1) << ap->TargetSpeed() * 3.6f
               << " km/h, path " << ap->Path().back().distance << " m";
         c.Out() << s.str() << "\n";
         return true;
     }}};

}  // namespace

}  // namespace app
