#include "app/Autoplay.h"

#include <chrono>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/AutopilotDriver.h"
#include "app/Console.h"
#include "app/MenuAutoplay.h"
#include "content/GameData.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/numbers.h"
#include "engine/ui.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameplayModeController.h"
#include "game/state/MyPrefsController.h"
#include "kits/vehicle/TruckController.h"

namespace app {

namespace {

constexpr int kCareerLevels = 13;
// The panels are looked at every few frames, about as often as a player glances.
constexpr int kFramesPerLook = 6;
// How long a drive may take to appear after its start (10 s of frames).
constexpr int kFramesToStart = 600;
// The location drive that ends a career run through the menus.
constexpr int kMenuRunFrom = 2;
constexpr int kMenuRunTo = 4;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Taps a button the way a player does, when it is there to be tapped.
bool TapIfShown(Console& c, const char* path) {
    engine::SceneObject* o = c.GetEngine().Find(path);
    auto* b = o ? o->Get<engine::Button>() : nullptr;
    if (!b || !o->ActiveInHierarchy() || !b->interactable) return false;
    return c.Execute(std::string("tap ") + path);
}

bool Shown(engine::Engine& e, const char* path) {
    engine::SceneObject* o = e.Find(path);
    return o && o->ActiveInHierarchy();
}

constexpr const char* kAdScreen = "AdFullScreen";
constexpr const char* kAdClose = "AdFullScreen/CloseButton";
// An ad's close button shows after a few seconds; this is far more.
constexpr double kAdWaitSeconds = 60;

// Drives the loaded scene until its complete or fail panel, tapping what a
// player taps on the way.
DriveResult DriveLoaded(Console& c, std::string name, double budget) {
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
        TapIfShown(c, "ObjectivesPanel/OKButton");
        TapIfShown(c, "CargoExchangePanel/OKButton");
    }
    if (r.Completed())
        if (GameEndController* end = GameEndController::Instance()) r.reward = end->totalReward;
    r.gameSeconds = e.Time() - start;
    r.wallSeconds = Since(wall);
    return r;
}

}  // namespace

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
        if (!TapIfShown(c, kAdClose)) {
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
    return DriveLoaded(console, name, options.budget);
}

std::vector<DriveResult> AutoplayCareer(Console& console, const AutoplayOptions& options) {
    std::vector<DriveResult> out;
    out.push_back(AutoplayDrive(console, 0, 0, 0, 0, options));
    for (int level = 1; level < kCareerLevels; ++level) {
        // Completed: on with the panel's Next, as a player goes on. Otherwise
        // the next level is begun afresh, so one failure shows them all.
        CloseFullScreenAd(console);
        if (out.back().Completed() && TapIfShown(console, "CompletePanel/NextButton")) {
            console.RunFrames(2);
            out.push_back(DriveLoaded(console, "level " + std::to_string(level), options.budget));
        } else {
            out.push_back(AutoplayDrive(console, 0, level, 0, 0, options));
        }
    }
    return out;
}

int RunAutoplay(engine::Engine& engine, const std::vector<std::string>& words, std::ostream& out) {
    std::ostringstream consoleOutput;  // the taps' own reports stay out of the lines
    Console console(engine, consoleOutput);
    const auto wall = Clock::now();
    std::vector<DriveResult> results;
    // Started on the splash or the menu, the run goes through the menus with
    // taps; started in the driving scene, it sets the store and loads levels.
    const bool viaMenus = engine.SceneName() == "Splash" || engine.SceneName() == "MainMenu";
    AutoplayOptions options;
    if (viaMenus) options.begin = BeginThroughMenus;
    if (words.size() == 1 && words[0] == "career") {
        results = viaMenus ? AutoplayCareerThroughMenus(console, kMenuRunFrom, kMenuRunTo)
                           : AutoplayCareer(console);
    } else if (words.size() == 3 && words[0] == "location") {
        int from = 0, to = 0;
        if (!engine::ParseInt32(words[1], from) || !engine::ParseInt32(words[2], to) || from < 0 ||
            to < 0) {
            out << "autoplay: location takes two place indices\n";
            return 2;
        }
        GameplayModeController* m = GameplayModeController::Instance();
        // Outside the driving scene the place list is the data file's.
        const content::GameData* data = content::SharedGameData();
        int places = m      ? static_cast<int>(m->locations.size())
                     : data ? static_cast<int>(data->places.places.size())
                            : 0;
        if (from >= places || to >= places) {
            out << "autoplay: there are " << places << " places (0 to " << places - 1 << ")\n";
            return 2;
        }
        if (viaMenus && from == to) {
            out << "autoplay: the place list takes two different places\n";
            return 2;
        }
        results.push_back(AutoplayDrive(console, 1, 0, from, to, options));
    } else {
        out << "autoplay: use 'career' or 'location A B'\n";
        return 2;
    }
    // The summary counts the career's levels (or the one delivery); a
    // delivery that closes a run through the menus has its own line above.
    int completed = 0, counted = 0, allCompleted = 0;
    double game = 0;
    const bool career = words[0] == "career";
    for (const DriveResult& r : results) {
        out << FormatResult(r) << "\n";
        allCompleted += r.Completed() ? 1 : 0;
        if (career && !r.name.starts_with("level ")) continue;
        ++counted;
        completed += r.Completed() ? 1 : 0;
        game += r.gameSeconds;
    }
    out << (career ? "career: " : "location: ") << completed << "/" << counted << " completed, "
        << std::fixed << std::setprecision(1) << game << " game s in " << Since(wall)
        << " wall s\n";
    return allCompleted == static_cast<int>(results.size()) ? 0 : 1;
}

}  // namespace app
