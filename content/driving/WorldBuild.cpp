// The world around the drive: ground, roads and buildings, sun and rain,
// the cameras, the traffic, the level end's presentation set, and the aids
// that point the way (arrow, location map).
#include <algorithm>
#include <optional>
#include <vector>

#include "content/RoadScenery.h"
#include "content/SceneParts.h"
#include "content/SoundCues.h"
#include "content/TownTraffic.h"
#include "content/driving/DrivingParts.h"
#include "content/scenery/WorldScenery.h"
#include "engine/physics.h"
#include "game/driving/CameraRotator.h"
#include "game/driving/DirectionArrow.h"
#include "game/driving/LocationModeMap.h"
#include "game/state/MyPrefsController.h"
#include "kits/cinematics/CutscenePlayer.h"
#include "kits/motion/PathFollower.h"
#include "kits/navigation/HudNavigationSystem.h"
#include "kits/vehicle/DrivingCamera.h"

namespace content::driving {

using engine::Quat;
using engine::Vec3;

void BuildWorld(BuildKit& b) {
    SceneObject* world = b.Root("World");
    // Ground, roads and the hills' terrain are all "Road", where no cargo may
    // land; the scenery generated round them stands on "Default".
    BuildWorldScenery(b.e, world, b.data, b.roadLayer);
}

void BuildSkyAndWeather(BuildKit& b, WorldParts& out) {
    SceneObject* sun = b.Root("Sun");
    sun->SetRotation(Quat::Euler(50, -30, 0));
    out.sunLight = sun->Add<engine::Light>();
    out.sunLight->kind = engine::Light::Kind::Directional;
    out.sunLight->intensity = 1.1f;
    out.rain = b.Root("Rain");
    auto* fx = out.rain->Add<engine::ParticleEffect>();
    fx->effect = "rain";
    fx->rate = 800;
    AddRainSound(b.e, *out.rain);
}

void BuildCameras(BuildKit& b, WorldParts& out) {
    out.rccCamera = b.Root("DrivingCamera");
    out.rccCamera->Add<kits::DrivingCamera>();
    out.rccCamera->Add<engine::Camera>()->fieldOfView = 60;
    out.cinematic = b.Root("CinematicCamera");
    auto* rigTarget = out.cinematic->Add<RigTarget>();
    out.rig = out.cinematic->Add<kits::CameraRig>();
    rigTarget->rig = out.rig;
    auto* cam = out.cinematic->Add<engine::Camera>();
    cam->fieldOfView = 45;
    cam->depth = 1;
}

void BuildTraffic(BuildKit& b, WorldParts& out) {
    out.traffic = b.Root("Traffic");
    for (const TrafficCarData& c : b.world().traffic) {
        if (c.path.size() < 2) continue;
        // Each car starts from its own spot of the loop.
        std::vector<Vec3> points = c.path;
        size_t start = std::min(points.size() - 1,
                                static_cast<size_t>(c.start * static_cast<float>(points.size())));
        std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(start),
                    points.end());
        SceneObject* car = b.e.CreateObject(c.name, out.traffic);
        car->SetPositionAndRotation(points[0], Quat::LookRotation(points[1] - points[0]));
        auto* box = car->Add<engine::BoxCollider>();
        box->size = c.size;
        box->center = {0, c.size.y * 0.5f, 0};
        car->Add<engine::RigidBody>()->isKinematic = true;
        b.View(car, "car", c.size, "TrafficPaint", {0.9f, 0.9f, 0.2f, 1});
        auto* follower = car->Add<kits::PathFollower>();
        follower->path = std::move(points);
        follower->speed = c.speed;
        follower->loop = true;
        car->Add<TrafficDriver>();
    }
    BuildTownTraffic(b.e, b.world(), out.traffic);
}

void BuildPresentation(BuildKit& b, WorldParts& out) {
    out.presentationSpot = b.Placed(nullptr, "PresentationSpot", b.world().presentationSpot);
    out.levelCompleteSet = b.Placed(nullptr, "LevelCompleteSet", b.world().presentationSpot);
    SceneObject* spots = b.Child(out.levelCompleteSet, "Spotlights", {0, 12, 0});
    spots->Add<CameraRotator>()->speedRotator = 40;
    for (float side : {-1.0f, 1.0f}) {
        auto* l = b.Child(spots, side < 0 ? "SpotLeft" : "SpotRight", {side * 8, 0, 0})
                      ->Add<engine::Light>();
        l->kind = engine::Light::Kind::Spot;
        l->intensity = 3;
        l->range = 30;
    }
    auto* confetti =
        b.Child(out.levelCompleteSet, "Confetti", {0, 10, 0})->Add<engine::ParticleEffect>();
    confetti->effect = "confetti";
    confetti->rate = 300;
    out.rig->target = out.presentationSpot;
}

NavigationParts BuildNavigation(BuildKit& b, const LevelParts& levels) {
    NavigationParts out;
    out.hudNavigation = b.Root("HUDNavigation")->Add<kits::HudNavigationSystem>();
    SceneObject* arrowObject = b.Root("DirectionArrow");
    b.View(arrowObject, "arrow", {1.1f, 0.12f, 1.6f}, "Arrow", {1, 0.85f, 0, 1});
    auto* arrow = arrowObject->Add<DirectionArrow>();
    auto* guide = arrowObject->Add<ZoneGuide>();
    guide->arrow = arrow;
    guide->zones = levels.allZones;
    // The arrow points along the roads: at a mark kept ahead on the drive to the zone.
    guide->roads = &b.world().roads;
    guide->waymark = b.Root("ArrowWaymark");
    // Until the guide sees the live zone, the arrow points at where this drive begins.
    if (b.mode == 0) {
        arrow->arrowTarget = levels.levels[static_cast<size_t>(b.level)].zones.front();
    } else {
        size_t dest = static_cast<size_t>(std::clamp(MyPrefsController::GetLocation2(), 0,
                                                     static_cast<int>(levels.places.size()) - 1));
        arrow->arrowTarget = levels.places[dest].zone;
    }

    out.locationMap = b.Root("LocationModeMap", false);
    auto* line = out.locationMap->Add<engine::LineRenderer>();
    line->startWidth = line->endWidth = 4.0f;
    auto* map = out.locationMap->Add<LocationModeMap>();
    const kits::RoadNetwork* roads = &b.world().roads;
    const std::vector<PlaceData>* placeList = &b.data.places.places;
    map->routeBetween = [roads, placeList](Vec3 from, Vec3 to) {
        // Set off the way the start place's spawn faces.
        std::optional<float> heading;
        for (const PlaceData& p : *placeList)
            if (engine::Distance(p.spawn.position, from) < 0.5f) heading = p.spawn.yaw;
        return Thinned(RouteThrough(*roads, {from, to}, heading));
    };
    SceneObject* startMarker = b.Child(out.locationMap, "StartMarker");
    b.View(startMarker, "marker", {8, 1, 8}, "StartMarker", {0, 1, 1, 1});
    SceneObject* destMarker = b.Child(out.locationMap, "DestinationMarker");
    b.View(destMarker, "marker", {8, 1, 8}, "DestinationMarker", {1, 1, 1, 1});
    map->gameobjects = {startMarker, destMarker};
    return out;
}

}  // namespace content::driving
