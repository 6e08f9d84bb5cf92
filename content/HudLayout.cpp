#include "content/HudLayout.h"

#include <string>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace content {

namespace {

using engine::RectLayout;
using engine::SceneObject;
using engine::Vec2;

// Anchor points of the parent rect.
constexpr Vec2 kTopLeft{0, 0}, kTop{0.5f, 0}, kTopRight{1, 0};
constexpr Vec2 kLeft{0, 0.5f}, kCentre{0.5f, 0.5f};
constexpr Vec2 kBottomLeft{0, 1}, kBottom{0.5f, 1}, kBottomRight{1, 1};

// Room kept free along the canvas edges, so thumbs on a phone's rounded
// corners still reach the controls.
constexpr float kEdge = 40.0f;

// A fixed-size widget: anchored at `anchor` of its parent, its own `pivot`
// on that point moved by `at`. Decoration (`taps` false) lets presses through.
struct Spot {
    const char* path;
    Vec2 anchor;
    Vec2 pivot;
    Vec2 size;
    Vec2 at;
    bool taps = true;
};

// The HUD: the minimap, fuel and objective count stacked in the top-left
// corner, level and countdown top centre between the two mirrors, pause in
// the top-right corner with the truck's switches in a column under it, the
// speed read-out above the pedals, the ignition key at the left edge.
constexpr Spot kHud[] = {
    {"HUD/Minimap", kTopLeft, kTopLeft, {320, 320}, {kEdge, kEdge}, false},
    {"HUD/FuelGauge", kTopLeft, kTopLeft, {320, 44}, {kEdge, 372}, false},
    {"HUD/LevelText", kTop, kTop, {360, 56}, {0, kEdge}},
    {"HUD/Timer", kTop, kTop, {220, 72}, {0, 104}, false},
    {"HUD/MirrorLeft", kTop, kTopRight, {340, 150}, {-200, kEdge}, false},
    {"HUD/MirrorRight", kTop, kTopLeft, {340, 150}, {200, kEdge}, false},
    {"HUD/PauseButton", kTopRight, kTopRight, {120, 120}, {-kEdge, kEdge}},
    {"HUD/HornButton", kTopRight, kTopRight, {190, 84}, {-kEdge, 190}},
    {"HUD/HeadlightOnButton", kTopRight, kTopRight, {190, 84}, {-kEdge, 290}},
    {"HUD/HeadlightOffButton", kTopRight, kTopRight, {190, 84}, {-kEdge, 290}},
    {"HUD/MirrorButton", kTopRight, kTopRight, {190, 84}, {-kEdge, 390}},
    {"HUD/ResetButton", kTopRight, kTopRight, {190, 84}, {-kEdge, 490}},
    {"HUD/SpeedText", kBottomRight, kBottomRight, {260, 90}, {-kEdge, -400}},
    {"HUD/SpeedUnit", kBottomRight, kBottomRight, {260, 40}, {-kEdge, -360}},
    {"HUD/KillPanel", kLeft, kLeft, {220, 220}, {kEdge, 80}, false},
};

// The on-screen driving controls: the steering bar bottom left (a press left
// of its middle steers left), brake and gas pedals bottom right, the dashboard
// buttons bottom centre.
constexpr Spot kControls[] = {
    {"RCCCanvas/Steering", kBottomLeft, kBottomLeft, {560, 200}, {kEdge, -kEdge}},
    {"RCCCanvas/Brake", kBottomRight, kBottomRight, {230, 200}, {-260, -kEdge}},
    {"RCCCanvas/Gas", kBottomRight, kBottomRight, {180, 320}, {-kEdge, -kEdge}},
    {"RCCCanvas/StartEngineButton", kBottom, kBottom, {190, 96}, {-220, -kEdge}},
    {"RCCCanvas/GearButton", kBottom, kBottom, {190, 96}, {0, -kEdge}},
    {"RCCCanvas/ChangeCameraButton", kBottom, kBottom, {190, 96}, {220, -kEdge}},
};

// Banners over the HUD; none of them takes a press.
constexpr Spot kBanners[] = {
    {"MainCanvas/WarningPanel", kTop, kTop, {1000, 96}, {0, 200}, false},
    {"MainCanvas/RaceCounter", kCentre, kCentre, {420, 300}, {0, -60}, false},
    {"MainCanvas/ObjectiveCounter", kTopLeft, kTopLeft, {320, 48}, {kEdge, 428}, false},
};

// The panels: each one's backdrop covers the canvas and swallows every press
// meant for the HUD beneath; its widgets sit around the centre.
constexpr Vec2 kButton{300, 104};
constexpr Spot kPanels[] = {
    {"ObjectivesPanel/Title", kCentre, kCentre, {900, 80}, {0, -230}},
    {"ObjectivesPanel/Text", kCentre, kCentre, {1200, 240}, {0, -40}},
    {"ObjectivesPanel/OKButton", kCentre, kCentre, kButton, {0, 190}},

    {"PausePanel/Title", kCentre, kCentre, {900, 90}, {0, -300}},
    {"PausePanel/ResumeButton", kCentre, kCentre, kButton, {0, -160}},
    {"PausePanel/HomeButton", kCentre, kCentre, kButton, {-180, -20}},
    {"PausePanel/RestartButton", kCentre, kCentre, kButton, {180, -20}},
    {"PausePanel/MusicLabel", kCentre, kCentre, {200, 56}, {-420, 130}},
    {"PausePanel/MusicSlider", kCentre, kCentre, {600, 56}, {0, 130}},
    {"PausePanel/SoundsLabel", kCentre, kCentre, {200, 56}, {-420, 230}},
    {"PausePanel/SoundsSlider", kCentre, kCentre, {600, 56}, {0, 230}},
    {"PausePanel/KeysText", kCentre, kCentre, {1100, 190}, {0, 400}, false},

    {"CompletePanel/Title", kCentre, kCentre, {1000, 100}, {0, -280}},
    {"CompletePanel/RewardLabel", kCentre, kCentre, {400, 70}, {-220, -150}},
    {"CompletePanel/RewardText", kCentre, kCentre, {400, 70}, {220, -150}},
    {"CompletePanel/CoinsLabel", kCentre, kCentre, {400, 70}, {-220, -60}},
    {"CompletePanel/CoinsText", kCentre, kCentre, {400, 70}, {220, -60}},
    {"CompletePanel/HomeButton", kCentre, kCentre, kButton, {-340, 150}},
    {"CompletePanel/RestartButton", kCentre, kCentre, kButton, {0, 150}},
    {"CompletePanel/NextButton", kCentre, kCentre, kButton, {340, 150}},

    {"FailPanel/Title", kCentre, kCentre, {1000, 100}, {0, -280}},
    {"FailPanel/Reason", kCentre, kCentre, {1100, 80}, {0, -130}},
    {"FailPanel/HomeButton", kCentre, kCentre, kButton, {-180, 150}},
    {"FailPanel/RestartButton", kCentre, kCentre, kButton, {180, 150}},

    {"CargoExchangePanel/Text", kCentre, kCentre, {1300, 100}, {0, -60}},
    {"CargoExchangePanel/OKButton", kCentre, kCentre, kButton, {0, 100}},
};

// Widgets that fill their parent: texts on their frames, the ignition key on
// its panel.
struct Filler {
    const char* path;
    float margin;
    bool taps = true;
};
constexpr Filler kFillers[] = {
    {"HUD/Timer/TimerText", 0},          {"HUD/KillPanel/IgnitionButton", 24},
    {"MainCanvas/WarningPanel/Text", 8}, {"MainCanvas/RaceCounter/Text", 0},
    {"FailPanel/Reason/Text", 0},
};

// Canvas roots: each becomes a screen covering the canvas. A modal root's own
// picture is its backdrop; the others keep presses for the widgets on them.
struct Root {
    const char* path;
    int sortOrder;
};
constexpr Root kRoots[] = {
    {"HUD", kHudSortOrder},
    {"RCCCanvas", kControlsSortOrder},
    {"MainCanvas", kBannerSortOrder},
    {"ObjectivesPanel", kPanelSortOrder},
    {"PausePanel", kPanelSortOrder},
    {"CompletePanel", kPanelSortOrder},
    {"FailPanel", kPanelSortOrder},
    {"CargoExchangePanel", kPromptSortOrder},
    {"BlackOverlay", kOverlaySortOrder},
};

SceneObject* Lookup(engine::Engine& e, const char* path) {
    SceneObject* o = e.Find(path);
    if (!o) engine::Log(std::string("layout: no object at ") + path);
    return o;
}

RectLayout* RectFor(SceneObject& o) {
    RectLayout* r = o.Get<RectLayout>();
    return r ? r : o.Add<RectLayout>();
}

constexpr const char* kKeysText =
    "KEYS   Arrows or WASD: drive   Space: brake   E: engine   R: reverse\n"
    "H: horn   L: lights   M: mirrors   C: camera   Esc: pause   F11: full screen";

// The volume sliders and the end panel's numbers carry no caption of their own.
void AddCaption(engine::Engine& e, const char* parentPath, const char* name, const char* text) {
    SceneObject* parent = Lookup(e, parentPath);
    if (!parent || parent->FindChild(name)) return;
    auto* label = e.CreateObject(name, parent)->Add<engine::Label>();
    label->text = text;
    label->fontSize = 28;
}

// The pedals and the steering bar are pictures with a slider; a caption on
// each tells a player which is which.
void Caption(engine::Engine& e, const char* path, const char* text) {
    SceneObject* o = Lookup(e, path);
    if (!o || o->Get<engine::Label>()) return;
    auto* label = o->Add<engine::Label>();
    label->text = text;
    label->fontSize = 32;
}

void Place(engine::Engine& e, const Spot& s) {
    SceneObject* o = Lookup(e, s.path);
    if (!o) return;
    RectLayout* r = RectFor(*o);
    r->Place(s.anchor, s.size, s.at, s.pivot);
    r->blocksTaps = s.taps;
}

}  // namespace

void LayOutDrivingScreens(engine::Engine& engine) {
    for (const Root& root : kRoots) {
        SceneObject* o = Lookup(engine, root.path);
        if (!o) continue;
        auto* screen = o->Get<engine::Screen>();
        (screen ? screen : o->Add<engine::Screen>())->sortOrder = root.sortOrder;
        RectFor(*o)->Fill();
    }
    AddCaption(engine, "PausePanel", "MusicLabel", "MUSIC");
    AddCaption(engine, "PausePanel", "SoundsLabel", "SOUNDS");
    // The keyboard's keys, for a player at a desktop window.
    AddCaption(engine, "PausePanel", "KeysText", kKeysText);
    if (SceneObject* keys = Lookup(engine, "PausePanel/KeysText"))
        keys->Get<engine::Label>()->fontSize = 24;
    AddCaption(engine, "CompletePanel", "RewardLabel", "REWARD");
    AddCaption(engine, "CompletePanel", "CoinsLabel", "COINS");
    Caption(engine, "RCCCanvas/Gas", "GAS");
    Caption(engine, "RCCCanvas/Brake", "BRAKE");
    Caption(engine, "RCCCanvas/Steering", "<   STEER   >");
    for (const Spot& s : kHud) Place(engine, s);
    for (const Spot& s : kControls) Place(engine, s);
    for (const Spot& s : kBanners) Place(engine, s);
    for (const Spot& s : kPanels) Place(engine, s);
    for (const Filler& f : kFillers) {
        SceneObject* o = Lookup(engine, f.path);
        if (!o) continue;
        RectLayout* r = RectFor(*o);
        r->Fill(f.margin);
        r->blocksTaps = f.taps;
    }
    // The fuel cells in a row along their gauge, first cell at the left.
    if (SceneObject* gauge = Lookup(engine, "HUD/FuelGauge")) {
        int i = 0;
        for (SceneObject* cell : gauge->Children()) {
            RectLayout* r = RectFor(*cell);
            r->Place(kLeft, {44, 28}, {10.0f + 52.0f * static_cast<float>(i++), 0}, kLeft);
            r->blocksTaps = false;
        }
    }
}

}  // namespace content
