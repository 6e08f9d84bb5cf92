// kits/vehicle: what makes a truck read as a truck on screen. The bodies the
// physics needs are plain boxes; these parts only dress them: the cab with
// its glass, dashboard, grille, bumper and lamps, the tanks and stacks, the
// mudguards and flaps; the trailer's rails, lamps and the tank's rings. Each
// body is one mesh of the engine's library with its colours per vertex, so a
// whole truck costs a handful of draws. They carry no collider, so nothing
// about the driving changes.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"

namespace engine {
class MeshView;
class ParticleEffect;
}  // namespace engine

namespace kits {

struct TruckSpec;
struct TrailerSpec;

// How a truck of the garage looks; its sizes come from its TruckSpec.
struct TruckLook {
    enum class Cab { CabOver, Bonnet };  // flat front over the axle, or a long nose
    enum class Roof { Day, Sleeper };    // a short cab, or a bunk behind the seats
    Cab cab = Cab::CabOver;
    Roof roof = Roof::Day;
    engine::Color paint{0.78f, 0.1f, 0.08f, 1};
    engine::Color stripe{0.9f, 0.9f, 0.9f, 1};
    bool chrome = false;  // bumper, grille and tanks in chrome rather than grey
    int stacks = 1;       // exhaust stacks behind the cab: 1 or 2
};

// Dresses a truck whose frame stands where BuildTruckBody puts it. Adds the
// children "DriverEye" (the cab camera's place) and "MirrorEyeL"/"MirrorEyeR"
// (each mirror's place, looking back down its side).
void AddTruckLooks(engine::Engine& engine, engine::SceneObject* root, const TruckSpec& spec,
                   const TruckLook& look = {});
void AddTrailerLooks(engine::Engine& engine, engine::SceneObject* root, const TrailerSpec& spec);

// On a dressed truck: the brake lamps light with the brake, the reversing
// lamps with the reverse gear, the stacks smoke with the throttle and the
// rear wheels raise dust with the speed.
class TruckLamps : public engine::Component {
    ENGINE_COMPONENT(TruckLamps)
public:
    engine::Ref<engine::MeshView> brakeLamps, reverseLamps;
    engine::Ref<engine::ParticleEffect> smoke, dust;
    bool BrakeLit() const { return brakeLit_; }
    bool ReverseLit() const { return reverseLit_; }

protected:
    void LateUpdate() override;

private:
    bool brakeLit_ = false, reverseLit_ = false;
};

}  // namespace kits
