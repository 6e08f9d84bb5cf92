#include "app/AutoplayDrive.h"

#include <chrono>
#include <iomanip>
#include <sstream>

#include "app/AutopilotDriver.h"
#include "app/Console.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameplayModeController.h"
#include "game/state/MyPrefsController.h"
#include "kits/vehicle/TruckController.h"

namespace app {

namespace {

// The panels are looked at every few frames, about as often as a player glances.
constexpr int kFramesPerLook = 6;
// How long a drive may take to appear after its start (10 s of frames).
constexpr int kFramesToStart = 600;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Shown(engine::Engine& e, const char* path) {
    engine::SceneObject* o = e.Find(path);
    return o && o->ActiveInHierarchy();
}

constexpr const char* kAdScreen = "AdFullScreen";
constexpr const char* kAdClose = "AdFullScreen/CloseButton";
// An ad's close button shows after a few seconds; this is far more.
constexpr double kAdWaitSeconds = 60;

}  // namespace

// Taps a button the way a player does, when it is there to be tapped.
bool TapShownButton(Console& c, const char* path) {
    engine::SceneObject* o = c.GetEngine().Find(path);
    auto* b = o ? o->Get<engine::Button>() : nullptr;
    if (!b || !o->ActiveInHierarchy() || !b->interactable) return false;
    return c.Execute(std::string("tap ") + path);
}

// Drives the loaded scene until its complete or fail panel, tapping what a
// player taps on the way.
DriveResult PlayLoadedDrive(Console& c, std::string name, double budget) {
    engine::Engine& e = c.GetEngine();
    SetAutopilot(e, true);
    DriveResult r;
    r.name = std::move(name);
    const double start = e.Time();
    const auto wall = Clock::now();
    // A drive starts in a fresh driving scene: the end panels of the last one
    // must be gone (a scene load waits for the end of its frame, an ad may
    // hold the panel a moment longer).
    for (int i = 0; i < kFramesToStart && (Shown(e, "CompletePanel") || Shown(e, "FailPanel") ||
                                           !GameplayModeController::Instance());
         i += kFramesPerLook) {
        CloseFullScreenAd(c);
        c.RunFrames(kFramesPerLook);
    }
    if (Shown(e, "CompletePanel") || Shown(e, "FailPanel") || !GameplayModeController::Instance()) {
        r.result = "not started";
        r.gameSeconds = e.Time() - start;
        r.wallSeconds = Since(wall);
        return r;
    }
    r.result = "timed out";
    while (e.Time() - start < budget && !e.GetPlatform().QuitRequested()) {
        c.RunFrames(kFramesPerLook);
        if (kits::TruckController* t = kits::TruckController::ActivePlayerVehicle())
            r.towed = r.towed || !t->Trailers().empty();
        if (Shown(e, "CompletePanel")) {
            r.result = "completed";
            break;
        }
        if (Shown(e, "FailPanel")) {
            r.result = "failed";
            break;
        }
        CloseFullScreenAd(c);
        TapShownButton(c, "ObjectivesPanel/OKButton");
        TapShownButton(c, "CargoExchangePanel/OKButton");
    }
    if (r.Completed())
        if (GameEndController* end = GameEndController::Instance()) r.reward = end->totalReward;
    r.gameSeconds = e.Time() - start;
    r.wallSeconds = Since(wall);
    return r;
}

void BeginFromStore(Console& c, int mode, int level, int from, int to) {
    MyPrefsController::SetCurrentMode(mode);
    if (mode == 0) {
        MyPrefsController::SetCurrentLevel(level);
    } else {
        MyPrefsController::SetLocation1(from);
        MyPrefsController::SetLocation2(to);
    }
    c.Execute("load GamePlay");
    c.RunFrames(2);
}

bool CloseFullScreenAd(Console& c) {
    engine::Engine& e = c.GetEngine();
    if (!Shown(e, kAdScreen)) return false;
    double waited = 0;
    while (Shown(e, kAdScreen) && waited < kAdWaitSeconds) {
        if (!TapShownButton(c, kAdClose)) {
            c.RunFrames(kFramesPerLook);  // the ad counts real time, as the frames pass
            waited += kFramesPerLook * e.FrameTime();
        }
        c.RunFrames(1);
    }
    return true;
}

std::string FormatResult(const DriveResult& r) {
    std::ostringstream s;
    s << r.name << ": " << r.result << ", reward " << r.reward << ", " << std::fixed
      << std::setprecision(1) << r.gameSeconds << " game s, " << std::setprecision(2)
      << r.wallSeconds << " wall s";
    return s.str();
}

DriveResult AutoplayDrive(Console& console, int mode, int level, int from, int to,
                          const AutoplayOptions& options) {
    if (options.begin)
        options.begin(console, mode, level, from, to);
    else
        BeginFromStore(console, mode, level, from, to);
    std::string name = mode == 0 ? "level " + std::to_string(level)
                                 : "location " + std::to_string(from) + " -> " + std::to_string(to);
    return PlayLoadedDrive(console, name, options.budget);
}

}  // namespace app
