#include "app/KeyboardControls.h"

#include <SDL.h>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/ui.h"
#include "kits/vehicle/DrivingCamera.h"
#include "kits/vehicle/KeyboardInput.h"
#include "kits/vehicle/TruckController.h"

namespace app {

namespace {

// Taps a HUD button the way a finger on it would, when it is shown.
bool Click(engine::Engine& engine, const char* path) {
    engine::SceneObject* o = engine.Find(path);
    if (!o || !o->ActiveInHierarchy()) return false;
    auto* b = o->Get<engine::Button>();
    return b && b->Click();
}

bool Shown(engine::Engine& engine, const char* path) {
    engine::SceneObject* o = engine.Find(path);
    return o && o->ActiveInHierarchy();
}

}  // namespace

bool KeyboardControls::KeyDown(engine::Engine& engine, int key) {
    // A full-screen ad over the game takes every key: Escape must not close
    // the pause behind it and run the drive under the ad.
    if (engine::Layout::InputTaken(engine)) {
        ReleaseAll();
        return true;
    }
    switch (key) {
        case SDLK_UP:
        case SDLK_w:
            up_ = true;
            return true;
        case SDLK_DOWN:
        case SDLK_s:
            down_ = true;
            return true;
        case SDLK_LEFT:
        case SDLK_a:
            left_ = true;
            return true;
        case SDLK_RIGHT:
        case SDLK_d:
            right_ = true;
            return true;
        case SDLK_SPACE:
            space_ = true;
            return true;
        case SDLK_e:
            if (auto* t = kits::TruckController::ActivePlayerVehicle()) t->KillOrStartEngine();
            return true;
        case SDLK_r:
            if (auto* t = kits::TruckController::ActivePlayerVehicle()) t->ToggleGear();
            return true;
        case SDLK_h:
            Click(engine, "HUD/HornButton");
            return true;
        case SDLK_l:
            if (!Click(engine, "HUD/HeadlightOffButton")) Click(engine, "HUD/HeadlightOnButton");
            return true;
        case SDLK_m:
            Click(engine, "HUD/MirrorButton");
            return true;
        case SDLK_c:
            if (auto* cam = engine.FindComponent<kits::DrivingCamera>()) cam->ChangeCamera();
            return true;
        case SDLK_ESCAPE:
            if (Shown(engine, "PausePanel"))
                Click(engine, "PausePanel/ResumeButton");
            else
                Click(engine, "HUD/PauseButton");
            return true;
        default:
            return false;
    }
}

void KeyboardControls::KeyUp(int key) {
    switch (key) {
        case SDLK_UP:
        case SDLK_w:
            up_ = false;
            break;
        case SDLK_DOWN:
        case SDLK_s:
            down_ = false;
            break;
        case SDLK_LEFT:
        case SDLK_a:
            left_ = false;
            break;
        case SDLK_RIGHT:
        case SDLK_d:
            right_ = false;
            break;
        case SDLK_SPACE:
            space_ = false;
            break;
        default:
            break;
    }
}

void KeyboardControls::ReleaseAll() { up_ = down_ = left_ = right_ = space_ = false; }

void KeyboardControls::Apply(engine::Engine& engine) {
    // Keys held when a full-screen ad came up let go of the truck.
    if ((up_ || down_ || left_ || right_ || space_) && engine::Layout::InputTaken(engine))
        ReleaseAll();
    const bool driving = up_ || down_ || left_ || right_ || space_;
    if (!driving && !wasDriving_) return;
    wasDriving_ = driving;
    auto* kb = engine.FindComponent<kits::KeyboardInput>();
    if (!kb) return;
    kits::DriveInput in;
    in.throttle = up_ ? 1.0f : 0.0f;
    in.brake = down_ || space_ ? 1.0f : 0.0f;
    in.steer = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    in.handbrake = space_;
    kb->PressKeys(in);
}

}  // namespace app
