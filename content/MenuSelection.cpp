// The mode, career level, place and weather choices of the menu (panels 3,
// 6, 7 and 8). Each panel carries its own controller, so the controller's
// start step runs the first time the panel is shown.
#include <algorithm>
#include <string>

#include "content/MenuBuild.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/ads/LevelSelectionUIHandler.h"
#include "game/ads/ModeSelectionUIHandler.h"
#include "game/frontend/LevelSelectionController.h"
#include "game/frontend/LocationController.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/ModesController.h"
#include "game/frontend/WeatherSelectionController.h"
#include "game/state/MyPrefsController.h"
#include "game/state/StoreKeys.h"
#include "kits/extras/PressHold.h"

namespace content {

namespace {

using engine::SceneObject;

constexpr engine::Color kCardColor = engine::theme::kCard;
constexpr engine::Color kMarkColor{0.25f, 0.85f, 0.35f, 1.0f};
constexpr engine::Color kLockColor{0.05f, 0.05f, 0.07f, 0.75f};

// The back arrow every selection panel has in its top-left corner.
void BackButton(SceneObject* panel, engine::Component* target, const std::string& operation) {
    MenuButton(panel, "BackButton", "BACK", {150, 80, 220, 90}, target, operation);
    // Upright, under the banner along the top.
    Upright(panel, {{"BackButton", {150, 165, 240, 90}}});
}

// A frame drawn over a card while it is the chosen one; decoration only.
SceneObject* Mark(SceneObject* card, const std::string& name, Box b) {
    engine::Picture* mark = MenuPicture(card, name, b, kMarkColor);
    mark->sprite = "selected_frame";
    mark->Object().Hide();
    return &mark->Object();
}

// Marks the cards of the levels already finished, once per menu scene like
// the locks (levels are only won in the driving scene). A level is finished
// once the next one is unlocked; the last one has no next, so it counts as
// finished when every career level has been won.
class FinishedLevelMarks : public engine::Component {
    ENGINE_COMPONENT(FinishedLevelMarks)
public:
    std::vector<engine::SceneObject*> done;  // by level index

protected:
    void Start() override {
        const int mode = MyPrefsController::GetCurrentMode();
        const int count = static_cast<int>(done.size());
        for (int i = 0; i < count; ++i) {
            const bool finished =
                i + 1 < count ? MyPrefsController::CheckIfLevelUnlocked(mode, i + 1) == 1
                              : engine::Store().GetInt(storekeys::kUnlockedLevels, 0) >= count;
            done[static_cast<size_t>(i)]->SetShown(finished);
        }
    }
};

// Panel 6: the career or the location mode.
void BuildModePanel(MenuBuild& b) {
    SceneObject* p = b.NewPanel(panel::kModeSelection, "ModeSelectionPanel", "SELECT MODE");
    p->Add<ModeSelectionUIHandler>();
    auto* modes = p->Add<ModesController>();
    const struct {
        const char* name;
        const char* caption;
        const char* line;
        float x;
    } kModes[] = {
        {"CareerButton", "CAREER", "Thirteen jobs, one after another", 640},
        {"LocationButton", "FREE DELIVERY", "Pick where to load and where to deliver", 1280}};
    for (int m = 0; m < 2; ++m) {
        engine::Button* card = MenuButton(p, kModes[m].name, kModes[m].caption,
                                          {kModes[m].x, 540, 560, 420}, modes, "SelectMode", m);
        card->Object().Get<engine::Picture>()->color = kCardColor;
        MenuLabel(&card->Object(), "Line", kModes[m].line, {280, 330, 520, 60, 560, 420}, 28);
        modes->modeSelectedSprites.push_back(
            Mark(&card->Object(), "Selected", {280, 400, 560, 20, 560, 420}));
    }
    BackButton(p, modes, "BackClicked");
    // Upright, one card over the other.
    Upright(p, {{"CareerButton", {540, 700, 560, 420}}, {"LocationButton", {540, 1200, 560, 420}}});
}

// Panel 3: a strip of one card per career level, wider than the screen,
// scrolled with the two arrows beside it.
void BuildLevelPanel(MenuBuild& b) {
    SceneObject* p = b.NewPanel(panel::kLevelSelection, "LevelSelectionPanel", "SELECT LEVEL");
    p->Add<LevelSelectionUIHandler>();
    auto* levels = p->Add<LevelSelectionController>();
    levels->Available = "level_available";
    levels->buttonScrollSenstivity = 0.01f;
    auto* marks = p->Add<FinishedLevelMarks>();

    constexpr float kViewW = 1500, kViewH = 420, kCardW = 250, kCardH = 360, kStride = 280;
    constexpr float kStripW = kLevelCount * kStride + (kStride - kCardW);
    SceneObject* strip = b.engine.CreateObject("LevelStrip", p);
    At(strip, {960, 500, kViewW, kViewH});
    auto* scroll = strip->Add<engine::ScrollView>();
    levels->levelsScrollRect = scroll;
    SceneObject* content = b.engine.CreateObject("Content", strip);
    auto* contentRect = content->Add<engine::RectLayout>();
    contentRect->Place({0, 0.5f}, {kStripW, kViewH}, {}, {0, 0.5f});
    contentRect->blocksTaps = false;
    scroll->content = content;

    for (int i = 0; i < kLevelCount; ++i) {
        const std::string number = std::to_string(i + 1);
        const float x = (kStride - kCardW) + static_cast<float>(i) * kStride + kCardW * 0.5f;
        engine::Button* card = MenuButton(content, "Level" + number, "",
                                          {x, kViewH * 0.5f, kCardW, kCardH, kStripW, kViewH},
                                          levels, "SelectLevel", i);
        card->Object().Get<engine::Picture>()->color = kCardColor;
        card->Object().Get<engine::Picture>()->sprite = "level_card";
        SceneObject* o = &card->Object();
        levels->levelButtons.push_back(o);
        const Box in{125, 0, 0, 0, kCardW, kCardH};
        levels->levelTexts.push_back(
            &MenuLabel(o, "LevelText", "LEVEL " + number, {in.x, 52, 230, 56, kCardW, kCardH}, 32)
                 ->Object());
        MenuLabel(o, "Number", number, {in.x, 160, 230, 130, kCardW, kCardH}, 110);
        engine::Picture* lock =
            MenuPicture(o, "Lock", {in.x, 180, kCardW, kCardH, kCardW, kCardH}, kLockColor);
        lock->sprite = "lock";
        MenuPicture(&lock->Object(), "LockIcon", {in.x, 150, 110, 110, kCardW, kCardH},
                    engine::Color{})
            ->sprite = "art_lock";
        MenuLabel(&lock->Object(), "LockText", "LOCKED", {in.x, 52, 230, 56, kCardW, kCardH}, 30);
        levels->locks.push_back(&lock->Object());
        // The title stays readable on a locked card: it says what lies ahead.
        const std::string title = static_cast<size_t>(i) < b.data.levelTitles.size()
                                      ? b.data.levelTitles[static_cast<size_t>(i)]
                                      : std::string();
        MenuLabel(o, "Title", title, {in.x, 275, 230, 90, kCardW, kCardH}, 30);
        engine::Picture* done =
            MenuPicture(o, "Done", {218, 34, 50, 50, kCardW, kCardH}, engine::Color{});
        done->sprite = "art_done";
        done->Object().Hide();
        marks->done.push_back(&done->Object());
        levels->selected.push_back(Mark(o, "Selected", {125, 345, kCardW, 20, kCardW, kCardH}));
    }

    // The arrows scroll while held; a tap is a short hold.
    const struct {
        const char* name;
        const char* caption;
        float x;
        const char* hold;
        const char* leave;
    } kArrows[] = {{"LeftArrow", "<", 105, "PressLeftHold", "PressLeftLeave"},
                   {"RightArrow", ">", 1815, "PressRightHold", "PressRightLeave"}};
    for (const auto& arrow : kArrows) {
        engine::Button* button = MenuButton(p, arrow.name, arrow.caption, {arrow.x, 500, 150, 220});
        auto* hold = button->Object().Add<kits::PressHold>();
        hold->onPress.push_back({levels, arrow.hold, {}, false, {}});
        hold->onRelease.push_back({levels, arrow.leave, {}, false, {}});
        button->AddAction(hold, "Tap");
    }

    MenuButton(p, "PlayButton", "PLAY", {960, 890, 420, 130}, levels, "PlayClicked");
    BackButton(p, b.stack, "RemoveLastPanelFormStack");
    // Upright, a narrower strip with the arrows under it, either side of Play.
    Upright(p, {{"LevelStrip", {540, 860, 1000, kViewH}},
                {"LeftArrow", {150, 1250, 180, 150}},
                {"RightArrow", {930, 1250, 180, 150}},
                {"PlayButton", {540, 1250, 400, 130}}});
}

// Panel 7: the places of the location mode, from the shared place list. The
// first pick is where the load waits, the second where it goes.
void BuildLocationPanel(MenuBuild& b) {
    SceneObject* p =
        b.NewPanel(panel::kLocationSelection, "LocationSelectionPanel", "SELECT LOCATIONS");
    auto* locations = p->Add<LocationController>();

    const auto& places = b.data.places.places;
    const int count = static_cast<int>(places.size());
    const int rows = std::max(1, (count + 1) / 2);
    const float step = std::min(120.0f, 700.0f / static_cast<float>(rows));
    const float height = std::min(100.0f, step - 15.0f);
    for (int i = 0; i < count; ++i) {
        const float x = i % 2 == 0 ? 420.0f : 980.0f;
        const float y = 240.0f + static_cast<float>(i / 2) * step;
        // Upright, the two columns take the canvas's width under the title.
        const float uprightY = 460.0f + static_cast<float>(i / 2) * step;
        engine::Button* button =
            MenuButton(p, "Place" + std::to_string(i + 1), places[static_cast<size_t>(i)].name,
                       {x, y, 520, height}, locations, "SelectLocation", i);
        button->Object().Get<engine::Picture>()->color = kCardColor;
        if (const std::string& icon = places[static_cast<size_t>(i)].icon; !icon.empty()) {
            const float side = height - 16.0f;
            MenuPicture(&button->Object(), "Icon", {70, height * 0.5f, side, side, 520, height},
                        engine::Color{})
                ->sprite = "art_place_" + icon;
        }
        Upright(p, {{button->Object().name.c_str(),
                     {i % 2 == 0 ? 280.0f : 800.0f, uprightY, 500, height}}});
        SceneObject* mark =
            Mark(&button->Object(), "Selected", {20, height * 0.5f, 24, height, 520, height});
        locations->locationsSelectedImage.push_back(mark);
        locations->locationData.locations.push_back({i, places[static_cast<size_t>(i)].name, mark});
    }

    engine::Picture* route = MenuPicture(p, "Route", {1530, 520, 560, 600}, kDialogColor);
    SceneObject* r = &route->Object();
    const Box in{280, 300, 560, 600, 560, 600};
    MenuLabel(r, "FromLabel", "FROM", {in.x, 70, 500, 50, in.parentW, in.parentH}, 28);
    locations->location1Text =
        MenuLabel(r, "Location1Text", "", {in.x, 140, 520, 70, in.parentW, in.parentH}, 36);
    MenuLabel(r, "ToLabel", "TO", {in.x, 250, 500, 50, in.parentW, in.parentH}, 28);
    locations->location2Text =
        MenuLabel(r, "Location2Text", "", {in.x, 320, 520, 70, in.parentW, in.parentH}, 36);
    MenuButton(p, "ResetButton", "RESET", {1530, 940, 300, 90}, locations, "ResetLocations");
    locations->playButton =
        &MenuButton(p, "PlayButton", "PLAY", {1530, 720, 400, 130}, locations, "Play")->Object();
    BackButton(p, b.stack, "RemoveLastPanelFormStack");
    // Upright, the route under the places with Play and Reset beside it.
    const float under = 460.0f + static_cast<float>(rows) * step + 280.0f;
    Upright(p, {{"Route", {320, under, 560, 600}},
                {"PlayButton", {830, under - 100, 380, 130}},
                {"ResetButton", {830, under + 100, 300, 90}}});
}

// Panel 8: the four weathers, by the driving scene's weather index.
void BuildWeatherPanel(MenuBuild& b) {
    SceneObject* p =
        b.NewPanel(panel::kWeatherSelection, "WeatherSelectionPanel", "SELECT WEATHER");
    auto* weather = p->Add<WeatherSelectionController>();
    const struct {
        const char* name;
        const char* caption;
        const char* sprite;
        engine::Color color;
    } kWeathers[] = {
        {"DayRainButton", "DAY, RAIN", "weather_day_rain", {0.35f, 0.5f, 0.65f, 1}},
        {"NightRainButton", "NIGHT, RAIN", "weather_night_rain", {0.1f, 0.14f, 0.3f, 1}},
        {"ClearDayButton", "CLEAR DAY", "weather_day", {0.45f, 0.7f, 0.95f, 1}},
        {"ClearNightButton", "CLEAR NIGHT", "weather_night", {0.06f, 0.08f, 0.2f, 1}}};
    for (int w = 0; w < 4; ++w) {
        engine::Button* card = MenuButton(p, kWeathers[w].name, kWeathers[w].caption,
                                          {330.0f + 420.0f * static_cast<float>(w), 540, 380, 480},
                                          weather, "SelectWeather", w);
        card->Object().Get<engine::Picture>()->color = kWeathers[w].color;
        card->Object().Get<engine::Picture>()->sprite = kWeathers[w].sprite;
        weather->weatherSelectedSprites.push_back(
            Mark(&card->Object(), "Selected", {190, 460, 380, 20, 380, 480}));
    }
    BackButton(p, b.stack, "RemoveLastPanelFormStack");
    // Upright, two by two.
    const char* cards[] = {"DayRainButton", "NightRainButton", "ClearDayButton",
                           "ClearNightButton"};
    for (int w = 0; w < 4; ++w)
        Upright(p,
                {{cards[w], {w % 2 == 0 ? 300.0f : 780.0f, w < 2 ? 760.0f : 1300.0f, 380, 480}}});
}

}  // namespace

void BuildSelectionPanels(MenuBuild& build) {
    BuildLevelPanel(build);
    BuildModePanel(build);
    BuildLocationPanel(build);
    BuildWeatherPanel(build);
}

}  // namespace content
