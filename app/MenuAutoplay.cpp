#include "app/MenuAutoplay.h"

#include <string>

#include "app/AutoplayDrive.h"
#include "app/Console.h"
#include "content/GameData.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/ui.h"
#include "game/state/MyPrefsController.h"

namespace app {

namespace {

constexpr const char* kMenu = "MenuCanvas/";
constexpr const char* kGarage = "MenuCanvas/GaragePanel/";
// How long the walk waits for a scene: the splash and the loading screen
// take a few seconds each.
constexpr double kSceneWaitSeconds = 30;

engine::SceneObject* Shown(engine::Engine& e, const std::string& path) {
    engine::SceneObject* o = e.Find(path);
    return o && o->ActiveInHierarchy() ? o : nullptr;
}

// A tap where a player would tap, through the console's hit-test, once any
// full-screen ad is out of the way; then one frame, so that a panel just
// opened has run its start step.
bool Tap(Console& c, const std::string& path) {
    CloseFullScreenAd(c);
    if (!c.Execute("tap " + path)) return false;
    c.RunFrames(1);
    return true;
}

bool TapIfShown(Console& c, const std::string& path) {
    return Shown(c.GetEngine(), path) && Tap(c, path);
}

bool WaitForScene(Console& c, const char* name) {
    engine::Engine& e = c.GetEngine();
    const double start = e.Time();
    while (e.SceneName() != name && e.Time() - start < kSceneWaitSeconds) c.RunFrames(6);
    c.RunFrames(2);
    return e.SceneName() == name;
}

std::string Text(engine::Engine& e, const std::string& path) {
    engine::SceneObject* o = e.Find(path);
    auto* label = o ? o->Get<engine::Label>() : nullptr;
    return label ? label->text : std::string();
}

std::vector<content::TruckEntry> Trucks() {
    const content::GameData* data = content::SharedGameData();
    return data ? data->trucks : std::vector<content::TruckEntry>{};
}

// Main menu, with the daily reward's popup out of the way.
bool ReachMainMenu(Console& c) {
    engine::Engine& e = c.GetEngine();
    if (e.SceneName() != "MainMenu" && e.SceneName() != "Splash") {
        if (!TapIfShown(c, "CompletePanel/HomeButton")) TapIfShown(c, "FailPanel/HomeButton");
    }
    if (!WaitForScene(c, "MainMenu")) return false;
    TapIfShown(c, "MenuPopups/DailyReward/Box/CloseButton");
    return Shown(e, std::string(kMenu) + "MainMenuPanel") != nullptr;
}

// Play on the main menu; the first time, the profile the garage asks for.
bool ReachGarage(Console& c) {
    engine::Engine& e = c.GetEngine();
    if (!Tap(c, std::string(kMenu) + "MainMenuPanel/PlayButton")) return false;
    if (Shown(e, std::string(kMenu) + "ProfileRequiredPanel")) {
        const std::string form = std::string(kMenu) + "ProfilePanel/EditProfilePanel/";
        if (!Tap(c, std::string(kMenu) + "ProfileRequiredPanel/CreateProfileButton") ||
            !c.Execute("type " + form + "NameField Autopilot") ||
            !c.Execute("type " + form + "AgeField 30") || !Tap(c, form + "SaveButton") ||
            !Tap(c, "MenuPopups/ViewProfilePanel/Box/CloseButton") ||
            !Tap(c, std::string(kMenu) + "MainMenuPanel/PlayButton"))
            return false;
    }
    return Shown(e, std::string(kMenu) + "GaragePanel") != nullptr;
}

// Walks the trucks from the first: buys each one the coins allow, then goes
// on with the last owned one, the best of the list.
bool ChooseTruck(Console& c) {
    engine::Engine& e = c.GetEngine();
    const int count = static_cast<int>(Trucks().size());
    for (int i = 0; i < count; ++i) Tap(c, std::string(kGarage) + "PrevButton");
    int best = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !Tap(c, std::string(kGarage) + "NextButton")) return false;
        if (Shown(e, std::string(kGarage) + "BuyButton")) {
            int price = 0;
            if (engine::ParseInt32(Text(e, std::string(kGarage) + "PriceText"), price) &&
                price <= MyPrefsController::GetCoins())
                Tap(c, std::string(kGarage) + "BuyButton");
        }
        if (Shown(e, std::string(kGarage) + "PlayButton")) best = i;
    }
    for (int i = count - 1; i > best; --i) Tap(c, std::string(kGarage) + "PrevButton");
    return Tap(c, std::string(kGarage) + "PlayButton");
}

// Scrolls the strip with its right arrow until the level's card is whole on
// screen, then picks it. False when the level is still locked.
bool PickLevel(Console& c, int level) {
    engine::Engine& e = c.GetEngine();
    const std::string card = std::string(kMenu) + "LevelSelectionPanel/LevelStrip/Content/Level" +
                             std::to_string(level + 1);
    engine::SceneObject* o = e.Find(card);
    auto* button = o ? o->Get<engine::Button>() : nullptr;
    if (!button || !button->interactable) return false;
    auto whole = [&] {
        return engine::Layout::VisibleRectOf(*o).w >= engine::Layout::RectOf(*o).w - 0.5f;
    };
    for (int taps = 0; taps < 40 && !whole(); ++taps) {
        Tap(c, std::string(kMenu) + "LevelSelectionPanel/RightArrow");
        c.RunGameSeconds(0.5);
    }
    return Tap(c, card) && Tap(c, std::string(kMenu) + "LevelSelectionPanel/PlayButton");
}

bool PickPlaces(Console& c, int from, int to) {
    const std::string list = std::string(kMenu) + "LocationSelectionPanel/";
    return Tap(c, list + "Place" + std::to_string(from + 1)) &&
           Tap(c, list + "Place" + std::to_string(to + 1)) && Tap(c, list + "PlayButton");
}

}  // namespace

bool CanBuyATruck() {
    const std::vector<content::TruckEntry> trucks = Trucks();
    for (size_t i = 0; i < trucks.size(); ++i)
        if (MyPrefsController::CheckIfPlayerUnlocked(static_cast<int>(i)) != 1 &&
            trucks[i].price <= MyPrefsController::GetCoins())
            return true;
    return false;
}

void BeginThroughMenus(Console& c, int mode, int level, int from, int to) {
    // The weathers take turns, so a career sees each of them.
    static constexpr const char* kWeathers[] = {"DayRainButton", "NightRainButton",
                                                "ClearDayButton", "ClearNightButton"};
    bool ok = ReachMainMenu(c) && ReachGarage(c) && ChooseTruck(c);
    ok = ok && Tap(c, std::string(kMenu) + "ModeSelectionPanel/" +
                          (mode == 0 ? "CareerButton" : "LocationButton"));
    ok = ok && (mode == 0 ? PickLevel(c, level) : PickPlaces(c, from, to));
    const int weather = mode == 0 ? level % 4 : 2;
    ok = ok && Tap(c, std::string(kMenu) + "WeatherSelectionPanel/" + kWeathers[weather]);
    ok = ok && WaitForScene(c, "GamePlay");
    if (!ok) {
        engine::Log("autoplay: the menus did not lead to the drive; begun from the store");
        BeginFromStore(c, mode, level, from, to);
    }
}

std::vector<DriveResult> AutoplayCareerThroughMenus(Console& c, int from, int to,
                                                    const AutoplayOptions& options) {
    constexpr int kCareerLevels = content::kLevelCount;
    AutoplayOptions viaMenus = options;
    viaMenus.begin = BeginThroughMenus;
    AutoplayOptions viaNext = options;
    viaNext.begin = [](Console& console, int m, int l, int a, int b) {
        // Next reloads the driving scene on the next level; a panel still up
        // means the tap did not get through.
        const bool tapped = Tap(console, "CompletePanel/NextButton");
        console.RunFrames(2);
        if (!tapped || Shown(console.GetEngine(), "CompletePanel"))
            BeginThroughMenus(console, m, l, a, b);
    };
    std::vector<DriveResult> out;
    out.push_back(AutoplayDrive(c, 0, 0, 0, 0, viaMenus));
    for (int level = 1; level < kCareerLevels; ++level) {
        const bool next = out.back().Completed() && !CanBuyATruck();
        out.push_back(AutoplayDrive(c, 0, level, 0, 0, next ? viaNext : viaMenus));
    }
    // The last level's Next leads home; the location drive starts there.
    if (out.back().Completed()) {
        Tap(c, "CompletePanel/NextButton");
        WaitForScene(c, "MainMenu");
    }
    out.push_back(AutoplayDrive(c, 1, 0, from, to, viaMenus));
    return out;
}

}  // namespace app
