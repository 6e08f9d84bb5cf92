#include "content/HudReadouts.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scene_object.h"
#include "kits/vehicle/MobileControls.h"
#include "kits/vehicle/TruckController.h"

namespace content {

std::string HudReadouts::EngineCaption(const kits::TruckController& truck) {
    return truck.engineRunning ? "STOP" : "START";
}

// The automatic box's gear in drive ("D4"); reverse and an engine that is
// off read as the box's lever would.
std::string HudReadouts::GearCaption(const kits::TruckController& truck) {
    if (truck.reverseGear) return "R";
    if (!truck.engineRunning) return "N";
    const int gear = truck.CurrentGear();
    return gear > 0 ? "D" + std::to_string(gear) : "D";
}

namespace {

// A pedal the finger holds on screen shows the press; otherwise it shows
// what the truck is asked for, whoever asked (keys, autopilot, console).
void Show(engine::Slider* s, float asked, float held) {
    if (s) s->SetValueWithoutNotify(held != 0.0f ? held : asked);
}

}  // namespace

// The drivers write the input at different steps of a frame (the keys in the
// frame update, the autopilot in the late one, each after its own start), so
// the input is read where the truck itself reads it: at the fixed step, as
// the last of them left it.
void HudReadouts::FixedUpdate() {
    if (const kits::TruckController* truck = kits::TruckController::ActivePlayerVehicle())
        asked_ = truck->input;
}

void HudReadouts::LateUpdate() {
    const kits::TruckController* truck = kits::TruckController::ActivePlayerVehicle();
    if (!truck) return;
    if (engineText) engineText->text = EngineCaption(*truck);
    if (gearText) gearText->text = GearCaption(*truck);
    const kits::MobileControls* held = mobile && mobile->IsActive() ? mobile : nullptr;
    Show(gas, asked_.throttle, held ? held->gas : 0.0f);
    Show(brake, asked_.brake, held ? held->brake : 0.0f);
    Show(steering, asked_.steer, held ? held->steer : 0.0f);
    if (speedometer && dialTopKmh > 0.0f)
        speedometer->fillAmount = std::clamp(truck->Speed() / dialTopKmh, 0.0f, 1.0f);
}

}  // namespace content
