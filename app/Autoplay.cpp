#include "app/Autoplay.h"

#include <chrono>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/Console.h"
#include "app/MenuAutoplay.h"
#include "content/GameData.h"
#include "engine/engine.h"
#include "engine/numbers.h"
#include "game/driving/GameplayModeController.h"

namespace app {

namespace {

constexpr int kCareerLevels = content::kLevelCount;
// The location drive that ends a career run through the menus.
constexpr int kMenuRunFrom = 2;
constexpr int kMenuRunTo = 4;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

std::vector<DriveResult> AutoplayCareer(Console& console, const AutoplayOptions& options) {
    std::vector<DriveResult> out;
    out.push_back(AutoplayDrive(console, 0, 0, 0, 0, options));
    for (int level = 1; level < kCareerLevels; ++level) {
        // Completed: on with the panel's Next, as a player goes on. Otherwise
        // the next level is begun afresh, so one failure shows them all.
        CloseFullScreenAd(console);
        if (out.back().Completed() && TapShownButton(console, "CompletePanel/NextButton")) {
            console.RunFrames(2);
            out.push_back(
                PlayLoadedDrive(console, "level " + std::to_string(level), options.budget));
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
