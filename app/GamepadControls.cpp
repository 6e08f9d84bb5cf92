#include "app/GamepadControls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/KeyboardControls.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/SteeringFeel.h"

namespace app {

namespace {

// What each button does is what its key does, so the two never drift apart.
constexpr int kButtonKeys[] = {SDLK_e, SDLK_r, SDLK_h, SDLK_l, SDLK_m, SDLK_c, SDLK_ESCAPE};
static_assert(std::size(kButtonKeys) == static_cast<size_t>(PadButton::Count));

constexpr SDL_GameControllerButton kSdlButtons[] = {SDL_CONTROLLER_BUTTON_A,
                                                    SDL_CONTROLLER_BUTTON_B,
                                                    SDL_CONTROLLER_BUTTON_X,
                                                    SDL_CONTROLLER_BUTTON_Y,
                                                    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                    SDL_CONTROLLER_BUTTON_START};
static_assert(std::size(kSdlButtons) == static_cast<size_t>(PadButton::Count));

float PastDeadZone(float v, float zone) {
    if (!std::isfinite(v)) return 0;
    const float a = std::fabs(v);
    if (a <= zone) return 0;
    const float out = std::min(1.0f, (a - zone) / (1.0f - zone));
    return v < 0 ? -out : out;
}

bool AtRest(const kits::DriveInput& in) {
    return in.throttle == 0 && in.brake == 0 && in.steer == 0 && !in.handbrake;
}

}  // namespace

float AxisFraction(int16_t raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

kits::DriveInput PadDriveInput(const GamepadState& pad) {
    kits::DriveInput in;
    in.steer = PastDeadZone(pad.leftX, kStickDeadZone);
    in.throttle = std::max(0.0f, PastDeadZone(pad.rightTrigger, kTriggerDeadZone));
    in.brake = std::max(0.0f, PastDeadZone(pad.leftTrigger, kTriggerDeadZone));
    return in;
}

void GamepadControls::Apply(engine::Engine& engine, KeyboardControls& keys,
                            const GamepadState& pad) {
    for (size_t i = 0; i < pad.buttons.size(); ++i)
        if (pad.buttons[i] && !last_.buttons[i]) keys.KeyDown(engine, kButtonKeys[i]);
    last_ = pad;

    // A full-screen ad over the game takes the pad as it takes the keys.
    const kits::DriveInput in =
        engine::Layout::InputTaken(engine) ? kits::DriveInput{} : PadDriveInput(pad);
    const bool driving = !AtRest(in);
    if (!driving && !wasDriving_) return;
    wasDriving_ = driving;
    auto* kb = engine.FindComponent<kits::KeyboardInput>();
    if (!kb) return;
    // The stick says where the wheel goes, at once (a stick is not a key to
    // ramp), with the keys' smaller lock at speed.
    kits::DriveInput out = in;
    if (kits::TruckController* truck = kits::TruckController::ActivePlayerVehicle())
        out.steer = in.steer * kb->steering.LockAt(truck->Speed(), kits::SteeringSensitivity());
    kb->input = out;
    kb->SetSteer(out.steer);
}

void GamepadControls::Release(engine::Engine& engine) {
    last_ = {};
    if (!wasDriving_) return;
    wasDriving_ = false;
    if (auto* kb = engine.FindComponent<kits::KeyboardInput>()) kb->input = {};
}

bool GamepadControls::HandleEvent(engine::Engine& engine, const SDL_Event& ev) {
    if (ev.type == SDL_CONTROLLERDEVICEADDED) {
        // The first pad plugged in drives; a second one waits its turn.
        if (pad_) return true;
        pad_ = SDL_GameControllerOpen(ev.cdevice.which);
        if (!pad_) {
            engine::Log(std::string("game controller cannot be opened: ") + SDL_GetError());
            return true;
        }
        padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
        const char* name = SDL_GameControllerName(pad_);
        engine::Log(std::string("game controller connected: ") + (name ? name : "unnamed"));
        return true;
    }
    if (ev.type == SDL_CONTROLLERDEVICEREMOVED) {
        if (pad_ && ev.cdevice.which == padId_) {
            engine::Log("game controller disconnected");
            Close();
            Release(engine);
        }
        return true;
    }
    return false;
}

GamepadState GamepadControls::Read() const {
    GamepadState s;
    if (!pad_) return s;
    s.leftX = AxisFraction(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX));
    s.leftTrigger = AxisFraction(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s.rightTrigger =
        AxisFraction(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    for (size_t i = 0; i < s.buttons.size(); ++i)
        s.buttons[i] = SDL_GameControllerGetButton(pad_, kSdlButtons[i]) != 0;
    return s;
}

void GamepadControls::Close() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
}

}  // namespace app
