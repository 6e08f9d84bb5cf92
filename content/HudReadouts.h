// content: the driving HUD's read-outs of the truck. Every frame, after the
// drivers (keyboard, on-screen controls, autopilot, console) have written the
// truck's DriveInput, the engine button names what a press will do, the gear
// button shows the gear, the pedals and the steering bar show the input, and
// the speedometer's needle shows the speed. It only shows: nothing here
// drives the truck.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ui.h"
#include "kits/vehicle/TruckController.h"

namespace kits {
class MobileControls;
}

namespace content {

class HudReadouts : public engine::Component {
    ENGINE_COMPONENT(HudReadouts)
public:
    engine::Label* engineText = nullptr;
    engine::Label* gearText = nullptr;
    engine::Slider* gas = nullptr;
    engine::Slider* brake = nullptr;
    engine::Slider* steering = nullptr;
    // Its fill is the needle's share of the dial's range (its sprite
    // "speedometer_<top km/h>" tells the window the range).
    engine::Picture* speedometer = nullptr;
    float dialTopKmh = 120.0f;
    // The on-screen controls, wired when the HUD is built; their presses
    // count only while they are shown.
    const kits::MobileControls* mobile = nullptr;

    // "STOP" while the engine runs, "START" while it is off.
    static std::string EngineCaption(const kits::TruckController& truck);
    // "R" in reverse, "N" with the engine off, else "D" and the gear the
    // automatic box holds ("D1" to "D12").
    static std::string GearCaption(const kits::TruckController& truck);

protected:
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    kits::DriveInput asked_;
};

}  // namespace content
