// Every career level (its spawn, zones, trailer, tanker, cargo load, rival
// and route line) and every place of the location mode, and the cutscenes
// that work on the levels' rigs. What the level scripts need of each level
// comes from content/LevelScripts.h, which also names the scenario's field
// each object fills.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelScripts.h"
#include "content/RoadScenery.h"
#include "content/SceneParts.h"
#include "content/driving/DrivingParts.h"
#include "engine/physics.h"
#include "game/driving/CargoItemController.h"
#include "game/driving/CutscenesController.h"
#include "game/driving/GameplayModeController.h"
#include "game/driving/Level3CollisionTruck.h"
#include "game/driving/Watpoint.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/motion/PathFollower.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckFactory.h"
#include "kits/vehicle/TruckLooks.h"

namespace content::driving {

namespace {

using engine::Quat;
using engine::Vec3;

// Object names carry no spaces, so console paths stay one word.
std::string ObjectName(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out.empty() ? std::string("Place") : out;
}

SceneObject* Trailer(BuildKit& b, SceneObject* parent, const TrailerData& t,
                     kits::TrailerSpec::Kind kind, const std::string& name, bool stakes) {
    kits::TrailerSpec spec;
    spec.name = name;
    spec.kind = kind;
    SceneObject* o = kits::BuildTrailerBody(b.e, spec, name);
    o->SetParent(parent);
    // The data gives the kingpin's spot on the road; the body stands so its kingpin lands
    // there.
    Quat q = Yaw(t.yaw);
    Vec3 pin = o->Get<kits::Trailer>()->kingpin;
    pin.y = 0;
    o->SetPositionAndRotation(t.kingpin - q.Rotate(pin), q);
    if (stakes) {
        // Low sides keep loose pieces on the deck through the bends.
        float top = spec.deckHeight + spec.deckSize.y;
        float halfW = spec.deckSize.x * 0.5f, halfL = spec.deckSize.z * 0.5f;
        auto board = [&](const char* n, Vec3 at, Vec3 size) {
            SceneObject* s = b.Child(o, n, at);
            s->Add<engine::BoxCollider>()->size = size;
            b.View(s, "box", size, "Stake", {0.45f, 0.3f, 0.15f, 1});
        };
        board("StakeLeft", {-halfW + 0.05f, top + 0.35f, 0}, {0.1f, 0.7f, spec.deckSize.z});
        board("StakeRight", {halfW - 0.05f, top + 0.35f, 0}, {0.1f, 0.7f, spec.deckSize.z});
        board("Headboard", {0, top + 0.6f, halfL - 0.05f}, {spec.deckSize.x, 1.2f, 0.1f});
        board("Tailboard", {0, top + 0.3f, -halfL + 0.05f}, {spec.deckSize.x, 0.6f, 0.1f});
    }
    return o;
}

// The cargo load rides on the trailer: hiding either hides the pieces.
SceneObject* CargoLoad(BuildKit& b, SceneObject* trailer, const CargoData& c) {
    SceneObject* load = b.Child(trailer, "Cargo");
    if (!c.present || !trailer) return load;
    kits::TrailerSpec spec;
    float top = spec.deckHeight + spec.deckSize.y;
    float usableW = spec.deckSize.x - 0.3f, usableL = spec.deckSize.z - 0.6f;
    int cols = std::max(1, static_cast<int>(usableW / (c.size.x + 0.1f)));
    int rows = std::max(1, static_cast<int>(usableL / (c.size.z + 0.15f)));
    // Column `col` of `ofCols` and row `row` of `ofRows`, centred on the deck, in `layer`.
    std::vector<Vec3> spots;
    auto spot = [&](int col, int ofCols, int row, int ofRows, int layer) {
        spots.push_back({(static_cast<float>(col) - (static_cast<float>(ofCols) - 1) * 0.5f) *
                             (c.size.x + 0.1f),
                         top + 0.02f + c.size.y * (static_cast<float>(layer) + 0.5f) +
                             0.02f * static_cast<float>(layer),
                         (static_cast<float>(row) - (static_cast<float>(ofRows) - 1) * 0.5f) *
                             (c.size.z + 0.15f)});
    };
    if (c.layers > 1) {
        // A stacked load: each layer one column narrower than the one
        // under it, in the middle of the deck. The top layer stands
        // above the stakes and is the first to go in a bend taken too fast.
        int perRow = 0;
        for (int l = 0; l < c.layers; ++l) perRow += std::max(1, cols - l);
        rows = std::min(rows, std::max(1, (c.count + perRow - 1) / perRow));
        for (int l = 0; l < c.layers; ++l) {
            int n = std::max(1, cols - l);
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < n; ++col) spot(col, n, row, rows, l);
        }
    } else {
        int perLayer = cols * rows;
        for (int k = 0; k < c.count; ++k) {
            int layer = k / perLayer, inLayer = k % perLayer;
            int row = inLayer / cols, col = inLayer % cols;
            int inRow = std::min(cols, c.count - layer * perLayer - row * cols);
            int rowsHere =
                std::min(rows, (std::min(perLayer, c.count - layer * perLayer) + cols - 1) / cols);
            spot(col, inRow, row, rowsHere, layer);
        }
    }
    for (int k = 0; k < c.count && k < static_cast<int>(spots.size()); ++k) {
        Vec3 at = spots[static_cast<size_t>(k)];
        SceneObject* piece = b.Child(load, c.piece + std::to_string(k + 1), at);
        auto* box = piece->Add<engine::BoxCollider>();
        box->size = c.size;
        // Piece on piece grips to about 0.5 g (the two frictions
        // multiply): a rig braking and cornering gently keeps a stacked
        // load; one flung into a tight bend (the truck corners at up
        // to 4.5 m/s^2, and jolts beyond) loses the top layer. The
        // stakes hold the bottom one.
        box->friction = 0.7f;
        auto* pieceBody = piece->Add<engine::RigidBody>();
        pieceBody->mass = c.mass;
        // A load settles: the rig's small shakes on a straight must not
        // walk the pieces across the deck.
        pieceBody->angularDrag = 0.9f;
        piece->Add<CargoItemController>();
        b.View(piece, c.piece == "Barrel" ? "barrel" : "box", c.size, c.piece,
               {0.6f, 0.45f, 0.25f, 1});
    }
    return load;
}

SceneObject* Opponent(BuildKit& b, SceneObject* parent, const OpponentData& o) {
    SceneObject* truck = b.Placed(parent, "RivalTruck", o.start);
    auto* body = truck->Add<engine::BoxCollider>();
    body->size = o.size;
    body->center = {0, o.size.y * 0.5f, 0};
    truck->Add<engine::RigidBody>()->isKinematic = true;
    // A whole truck of its own build, sized to its body.
    kits::TruckSpec spec;
    spec.name = "Rival";
    spec.chassisSize.z = o.size.z - 0.5f;
    spec.cabSize.y = std::clamp(o.size.y - 1.1f, 1.6f, 2.6f);
    kits::TruckLook look;
    look.cab = kits::TruckLook::Cab::CabOver;
    look.roof = kits::TruckLook::Roof::Sleeper;
    look.paint = {0.1f, 0.3f, 0.9f, 1};
    look.stacks = 2;
    kits::AddTruckLooks(b.e, truck, spec, look);
    SceneObject* frame =
        b.Child(truck, "Frame",
                {0, spec.wheelRadius + spec.groundClearance + spec.chassisSize.y * 0.5f, 0});
    b.View(frame, "box", {spec.trackWidth - 0.7f, spec.chassisSize.y, spec.chassisSize.z},
           "RivalFrame", {0.2f, 0.2f, 0.22f, 1});
    auto* follower = truck->Add<kits::PathFollower>();
    follower->path = o.path;
    follower->speed = o.speed;
    follower->loop = false;
    auto* rival = truck->Add<Level3CollisionTruck>();
    const char* wheels[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const auto centres = kits::TruckWheelCenters(spec);
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = b.Child(truck, wheels[i], centres[static_cast<size_t>(i)]);
        const float d = spec.wheelRadius * 2.0f;
        b.View(w, "wheel", {0.45f, d, d}, "Tyre", {0.05f, 0.05f, 0.05f, 1});
        auto* spin = w->Add<engine::Animation>();
        spin->clip = "wheel_spin";
        // Turns per second that roll it along at the opponent's speed.
        spin->speed = o.speed / (2.0f * engine::kPi * spec.wheelRadius);
        rival->tyres.push_back(spin);
    }
    // Touching the player is noticed by this slightly larger volume.
    SceneObject* sensor = b.Child(truck, "ContactSensor");
    auto* s = sensor->Add<engine::BoxCollider>();
    s->isTrigger = true;
    s->size = o.size + Vec3{0.6f, 0.4f, 0.6f};
    s->center = {0, o.size.y * 0.5f, 0};
    return truck;
}

// The route line for the minimap: from the spawn point over the roads
// through the zones in stage order.
void RouteLine(BuildKit& b, const LevelData& lv, const LevelObjects& objects) {
    SceneObject* route = b.Child(objects.root, "Route");
    auto* line = route->Add<engine::LineRenderer>();
    line->startWidth = line->endWidth = 4.0f;
    auto* waypoints = route->Add<Watpoint>();
    waypoints->gameobjects.push_back(objects.spawn);
    std::optional<float> heading = lv.spawn.yaw;
    Vec3 from = lv.spawn.position;
    int point = 0;
    for (SceneObject* z : objects.zones) {
        std::vector<Vec3> leg =
            Thinned(RouteThrough(b.world().roads, {from, z->Position()}, heading));
        for (size_t k = 1; k + 1 < leg.size(); ++k) {
            SceneObject* p = b.Child(route, "Point" + std::to_string(++point));
            p->SetPosition(leg[k]);
            waypoints->gameobjects.push_back(p);
        }
        waypoints->gameobjects.push_back(z);
        if (leg.size() >= 2) heading = kits::HeadingOf(leg.back() - leg[leg.size() - 2]);
        from = z->Position();
    }
}

}  // namespace

static_assert(kLevelScripts.size() == kLevelCount);

void BuildLevels(BuildKit& b, GameplayModeController& scenario, LevelParts& out) {
    SceneObject* root = b.Root("Levels");
    for (size_t i = 0; i < kLevelScripts.size(); ++i) {
        const LevelScript& script = kLevelScripts[i];
        const LevelData& lv = b.data.levels[i];
        LevelObjects& objects = out.levels[i];
        objects.root = b.Child(root, lv.name, {}, false);
        objects.spawn = b.Placed(objects.root, "SpawnPoint", lv.spawn);
        // The loader has checked that the data's zones are the script's, in its order.
        std::span<const ZoneSlot> slots = script.Zones();
        for (size_t k = 0; k < lv.zones.size() && k < slots.size(); ++k) {
            SceneObject* zone = b.Zone(objects.root, lv.zones[k], lv.zones[k].tag);
            out.allZones.push_back(zone);
            objects.zones.push_back(zone);
        }
        if (script.trailer)
            objects.trailer = Trailer(b, objects.root, lv.trailer, kits::TrailerSpec::Kind::Flatbed,
                                      "CargoTrailer", lv.cargo.present);
        // Every load the level scripts hide must exist; a level without
        // pieces (or without a trailer to carry them) has an empty one.
        if (script.cargo)
            objects.cargo = objects.trailer ? CargoLoad(b, objects.trailer, lv.cargo)
                                            : b.Child(objects.root, "Cargo");
        if (script.oilTanker)
            objects.oilTanker = Trailer(b, objects.root, lv.oilTanker,
                                        kits::TrailerSpec::Kind::Tanker, "OilTanker", false);
        if (script.opponent) objects.opponent = Opponent(b, objects.root, lv.opponent);
        RouteLine(b, lv, objects);
        for (size_t k = 0; k < objects.zones.size(); ++k)
            if (slots[k].fuelPump) objects.zones[k]->Add<FuelPump>();

        // The scenario's fields for this level.
        for (size_t k = 0; k < objects.zones.size(); ++k)
            if (slots[k].field) scenario.*slots[k].field = objects.zones[k];
        if (script.cargo) scenario.*script.cargo = objects.cargo;
        if (script.oilTanker) scenario.*script.oilTanker = objects.oilTanker;
        if (script.opponent)
            scenario.*script.opponent = objects.opponent->Get<Level3CollisionTruck>();
    }
}

void BuildPlaces(BuildKit& b, LevelParts& out) {
    SceneObject* root = b.Root("Places");
    for (const PlaceData& p : b.data.places.places) {
        PlaceObjects place;
        place.root = b.Child(root, ObjectName(p.name), {}, false);
        place.spawn = b.Placed(place.root, "SpawnPoint", p.spawn);
        place.zone = b.Zone(place.root, p.zone, "ParkingPoint");
        out.allZones.push_back(place.zone);
        // The place's mark in the mode's list; its name board in the world
        // is the scenery's, beside the yard.
        place.sign = b.Child(place.root, "Sign");
        place.sign->SetPosition(p.zone.position + Vec3{0, 4, 0});
        b.Text(place.sign, "Name", p.name, 24);
        out.places.push_back(place);
    }
}

std::vector<kits::CutscenePlayer*> BuildCutscenes(BuildKit& b, const Controllers& c,
                                                  const LevelParts& levels,
                                                  const PanelParts& panels) {
    SceneObject* root = b.Root("Cutscenes");
    auto player = [&](const char* name, float duration) {
        auto* p = b.Child(root, name)->Add<kits::CutscenePlayer>();
        p->duration = duration;
        return p;
    };
    auto event = [](kits::CutscenePlayer* p, float time, engine::Action signal,
                    SceneObject* show = nullptr, SceneObject* hide = nullptr) {
        kits::CutscenePlayer::Event ev;
        ev.time = time;
        ev.signal = std::move(signal);
        ev.show = show;
        ev.hide = hide;
        p->events.push_back(std::move(ev));
    };
    // The level whose stage starts cutscene `k`.
    static_assert(LevelOfCutscene(0) >= 0 && LevelOfCutscene(1) >= 0 && LevelOfCutscene(2) >= 0 &&
                  LevelOfCutscene(3) >= 0);
    auto levelOf = [&](int k) -> const LevelObjects& {
        return levels.levels[static_cast<size_t>(LevelOfCutscene(k))];
    };
    // The filled tanker is coupled to the truck before the camera comes back.
    auto couple = [&](kits::CutscenePlayer* p, SceneObject* tanker) {
        if (tanker) event(p, 2.5f, Signal(tanker->Get<kits::Trailer>(), "AttachToPlayer"));
    };
    // 0: the first tanker is filled at the depot.
    kits::CutscenePlayer* fill = player("OilTankerFill", 3.5f);
    event(fill, 1.5f, Signal(c.mode, "EnableOilTankLevel2"));
    couple(fill, levelOf(0).oilTanker);
    event(fill, 3.5f, Signal(c.cutscenes, "EndCutScene"));
    // 1: the second tanker; the level scripts never show it themselves.
    kits::CutscenePlayer* fill2 = player("OilTankerFill2", 3.5f);
    event(fill2, 1.5f, {}, levelOf(1).oilTanker);
    couple(fill2, levelOf(1).oilTanker);
    event(fill2, 3.5f, Signal(c.cutscenes, "EndCutScene"));
    // 2: the cargo exchange waits, frozen, for its OK.
    kits::CutscenePlayer* exchange = player("CargoExchange", 3.0f);
    event(exchange, 2.0f, {}, panels.exchangePanel);
    event(exchange, 2.0f, Signal(c.cutscenes, "Level12ShowOK"));
    event(exchange, 3.0f, Signal(c.cutscenes, "EndCutScene"));
    // 3: a trailer is coupled while the truck is held.
    kits::CutscenePlayer* attach = player("TrailerAttach", 3.0f);
    if (SceneObject* t = levelOf(3).trailer)
        event(attach, 1.5f, Signal(t->Get<kits::Trailer>(), "AttachToPlayer"));
    event(attach, 3.0f, Signal(c.cutscenes, "EndCutScene"));

    auto* closeExchange = panels.exchangeOK->Object().Get<PanelSwitch>();
    panels.exchangeOK->AddAction(c.cutscenes, "Level12OKPressed");
    panels.exchangeOK->AddAction(closeExchange, "HideTarget");
    return {fill, fill2, exchange, attach};
}

}  // namespace content::driving
