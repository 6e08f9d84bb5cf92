#include "app/ReplayWatch.h"

#include <SDL.h>

#include "app/DriveReplay.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "kits/replay/ReplayOffer.h"
#include "kits/vehicle/TruckController.h"

namespace app {

ReplayWatch::~ReplayWatch() {
    if (playerStore_) engine::InstallStore(playerStore_);
}

void ReplayWatch::Start() {
    if (!recording_) return;
    kits::DriveRecorder& recorder = recording_->Recorder();
    // The drive ends here, as it would on leaving its panel (its best run is kept).
    recorder.Suspend();
    const kits::DriveTape& tape = recorder.Last();
    if (tape.frames.empty()) {
        recorder.Resume();
        return;
    }
    playerStore_ = &engine::Store();
    store_ = std::make_unique<engine::MemoryStore>();
    engine::InstallStore(store_.get());
    kits::ApplyTapeHeader(engine_, tape.header);
    player_ = std::make_unique<kits::DrivePlayer>(engine_, tape, ProbeDrive);
    player_->onEnd = [this] {
        if (!leaving_) engine_.LoadScene("MainMenu");
        leaving_ = true;
    };
    // The player's progress comes back before the menu reads it.
    auto playerHook = engine_.sceneLoadHook;
    engine_.sceneLoadHook = [this, playerHook](const std::string& name) {
        playerHook(name);
        if (!loaded_) {
            loaded_ = true;
            return;
        }
        engine::InstallStore(playerStore_);
        playerStore_ = nullptr;
        finished_ = true;
    };
    loaded_ = leaving_ = finished_ = false;
    engine_.LoadScene("GamePlay");
    engine::Log("watching the replay of the drive just finished");
}

void ReplayWatch::Leave() {
    if (leaving_) return;
    leaving_ = true;
    engine_.LoadScene("MainMenu");
}

void ReplayWatch::Step() {
    if (finished_) {
        // Outside every hook now: the player and its hooks can go.
        player_.reset();
        store_.reset();
        finished_ = false;
        dragging_ = false;
        for (float& k : keys_) k = 0;
        // The watched drive pressed its own buttons again; none of that counts.
        kits::ReplayOffer::TakeRequest();
        if (recording_) recording_->Recorder().Resume();
    }
    if (!player_) {
        if (kits::ReplayOffer::TakeRequest()) Start();
        return;
    }
    if (!loaded_ || leaving_) return;
    kits::FreeCamera* cam = engine_.FindComponent<kits::FreeCamera>();
    if (!cam) {
        engine::SceneObject* o = engine_.CreateObject("FreeCamera");
        o->Add<engine::Camera>()->depth = 1000;
        cam = o->Add<kits::FreeCamera>();
        engine::Vec3 at{0, 20, 0};
        if (kits::TruckController* t = kits::TruckController::ActivePlayerVehicle()) {
            at = t->Object().Position() + engine::Vec3{0, 12, 0} -
                 t->Object().Rotation().Forward() * 18.0f;
            cam->yawDegrees = t->Object().Rotation().YawDegrees();
        }
        cam->pitchDegrees = -25.0f;
        o->SetPosition(at);
    }
    cam->move = {keys_[0] - keys_[1], keys_[3] - keys_[2], keys_[4] - keys_[5]};
    cam->yawInput = keys_[7] - keys_[6];
}

bool ReplayWatch::HandleEvent(const SDL_Event& ev) {
    if (!player_) return false;
    auto key = [&](SDL_Keycode k, float held) {
        switch (k) {
            case SDLK_d:
            case SDLK_RIGHT:
                keys_[0] = held;
                break;
            case SDLK_a:
            case SDLK_LEFT:
                keys_[1] = held;
                break;
            case SDLK_q:
                keys_[2] = held;
                break;
            case SDLK_e:
                keys_[3] = held;
                break;
            case SDLK_w:
            case SDLK_UP:
                keys_[4] = held;
                break;
            case SDLK_s:
            case SDLK_DOWN:
                keys_[5] = held;
                break;
            case SDLK_j:
                keys_[6] = held;
                break;
            case SDLK_l:
                keys_[7] = held;
                break;
            case SDLK_ESCAPE:
                if (held > 0) Leave();
                break;
            default:
                break;
        }
    };
    switch (ev.type) {
        case SDL_KEYDOWN:
            if (!ev.key.repeat) key(ev.key.keysym.sym, 1);
            return true;
        case SDL_KEYUP:
            key(ev.key.keysym.sym, 0);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            dragging_ = true;
            return true;
        case SDL_MOUSEBUTTONUP:
            dragging_ = false;
            return true;
        case SDL_MOUSEMOTION:
            if (dragging_)
                if (kits::FreeCamera* cam = engine_.FindComponent<kits::FreeCamera>())
                    cam->Look(-0.25f * static_cast<float>(ev.motion.xrel),
                              -0.25f * static_cast<float>(ev.motion.yrel));
            return true;
        default:
            return false;
    }
}

}  // namespace app
