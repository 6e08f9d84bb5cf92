// content: where the driving scene's screens sit, held sideways (on the
// 1920x1080 canvas) and upright (on the 1080x1920 one). The scene's builder gives each widget its
// rect from here as it makes it, and each canvas root its Screen, so that a window can draw them
// and a press (a mouse click or the console's tap) lands on the widget a player sees there.
#pragma once

#include "engine/layout.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace content {

// Draw order of the driving scene's screens: the HUD under the on-screen
// controls, the banners over both, the modal panels over everything they
// pause, the level-end black on top.
inline constexpr int kHudSortOrder = 0;
inline constexpr int kControlsSortOrder = 1;
inline constexpr int kBannerSortOrder = 2;
inline constexpr int kPanelSortOrder = 10;
inline constexpr int kPromptSortOrder = 11;
inline constexpr int kOverlaySortOrder = 20;

// A fixed-size widget: anchored at `anchor` of its parent, its own `pivot`
// on that point moved by `at`. Decoration (`taps` false) lets presses through.
// A spot made with Upright sits elsewhere on a portrait canvas; the others
// sit alike both ways.
struct Spot {
    engine::Vec2 anchor;
    engine::Vec2 pivot;
    engine::Vec2 size;
    engine::Vec2 at;
    bool taps = true;
    bool upright = false;
    engine::Vec2 uprightAnchor{};
    engine::Vec2 uprightPivot{};
    engine::Vec2 uprightSize{};
    engine::Vec2 uprightAt{};
};

// `sideways` on a landscape canvas, `portrait`'s rect on a portrait one.
constexpr Spot Upright(Spot sideways, Spot portrait) {
    sideways.upright = true;
    sideways.uprightAnchor = portrait.anchor;
    sideways.uprightPivot = portrait.pivot;
    sideways.uprightSize = portrait.size;
    sideways.uprightAt = portrait.at;
    return sideways;
}

namespace hud_layout {

using engine::Vec2;

// Anchor points of the parent rect.
inline constexpr Vec2 kTopLeft{0, 0}, kTop{0.5f, 0}, kTopRight{1, 0};
inline constexpr Vec2 kLeft{0, 0.5f}, kCentre{0.5f, 0.5f};
inline constexpr Vec2 kBottomLeft{0, 1}, kBottom{0.5f, 1}, kBottomRight{1, 1};

// Room kept free along the canvas edges, so thumbs on a phone's rounded
// corners still reach the controls.
inline constexpr float kEdge = 40.0f;

// The HUD: the minimap, fuel and objective count stacked in the top-left
// corner, level and countdown top centre between the two mirrors, pause in
// the top-right corner with the truck's switches in a column under it, the
// speed read-out above the pedals, the ignition key at the left edge.
inline constexpr Spot kMinimap = Upright({kTopLeft, kTopLeft, {320, 320}, {kEdge, kEdge}, false},
                                         {kTopLeft, kTopLeft, {240, 240}, {kEdge, kEdge}});
inline constexpr Spot kFuelGauge = Upright({kTopLeft, kTopLeft, {320, 72}, {kEdge, 372}, false},
                                           {kTopLeft, kTopLeft, {320, 72}, {kEdge, 292}});
inline constexpr Spot kLevelText{kTop, kTop, {360, 56}, {0, kEdge}};
inline constexpr Spot kTimer{kTop, kTop, {260, 88}, {0, 100}, false};
inline constexpr Spot kMirrorLeft = Upright({kTop, kTopRight, {340, 150}, {-200, kEdge}, false},
                                            {kTop, kTopRight, {200, 96}, {-10, 190}});
inline constexpr Spot kMirrorRight = Upright({kTop, kTopLeft, {340, 150}, {200, kEdge}, false},
                                             {kTop, kTopLeft, {200, 96}, {10, 190}});
inline constexpr Spot kPauseButton{kTopRight, kTopRight, {120, 120}, {-kEdge, kEdge}};
// Wide enough for the longest caption ("LIGHTS OFF") beside its icon at full
// size; upright the four share a row over the dashboard buttons.
inline constexpr Vec2 kSwitch{236, 84};
inline constexpr Spot kHornButton = Upright({kTopRight, kTopRight, kSwitch, {-kEdge, 190}},
                                            {kBottomLeft, kBottomLeft, kSwitch, {kEdge, -380}});
// The on and off buttons take turns in one spot.
inline constexpr Spot kHeadlightButton =
    Upright({kTopRight, kTopRight, kSwitch, {-kEdge, 290}},
            {kBottomLeft, kBottomLeft, kSwitch, {kEdge + 248, -380}});
inline constexpr Spot kMirrorButton =
    Upright({kTopRight, kTopRight, kSwitch, {-kEdge, 390}},
            {kBottomLeft, kBottomLeft, kSwitch, {kEdge + 2 * 248, -380}});
inline constexpr Spot kResetButton =
    Upright({kTopRight, kTopRight, kSwitch, {-kEdge, 490}},
            {kBottomLeft, kBottomLeft, kSwitch, {kEdge + 3 * 248, -380}});
// The speedometer left of the gas pedal and over the brake, its digital
// read-out in the gap at the foot of the dial, where the needle never goes.
// Upright the dial stands over the gas pedal, above the row of switches.
inline constexpr Spot kSpeedometer =
    Upright({kBottomRight, kBottomRight, {270, 270}, {-230, -256}, false},
            {kBottomRight, kBottomRight, {270, 270}, {-kEdge, -480}});
inline constexpr Spot kSpeedText =
    Upright({kBottomRight, kBottomRight, {150, 64}, {-290, -318}, false},
            {kBottomRight, kBottomRight, {150, 64}, {-100, -542}});
inline constexpr Spot kSpeedUnit =
    Upright({kBottomRight, kBottomRight, {150, 30}, {-290, -290}, false},
            {kBottomRight, kBottomRight, {150, 30}, {-100, -514}});
inline constexpr Spot kKillPanel{kLeft, kLeft, {220, 220}, {kEdge, 80}, false};

// The on-screen driving controls: the steering bar bottom left (a press left
// of its middle steers left), brake and gas pedals bottom right, the dashboard
// buttons bottom centre. Upright, the thumbs rest on the bottom corners: the
// bar and pedals stay there, the dashboard buttons go in a row over the bar
// and the truck's switches in one above it, the speed over the gas pedal.
inline constexpr Spot kSteering = Upright({kBottomLeft, kBottomLeft, {560, 200}, {kEdge, -kEdge}},
                                          {kBottomLeft, kBottomLeft, {520, 200}, {kEdge, -kEdge}});
inline constexpr Spot kBrake = Upright({kBottomRight, kBottomRight, {230, 200}, {-260, -kEdge}},
                                       {kBottomRight, kBottomRight, {200, 200}, {-260, -kEdge}});
inline constexpr Spot kGas{kBottomRight, kBottomRight, {180, 320}, {-kEdge, -kEdge}};
// Wide enough for "CAMERA" beside its icon; sideways the row stays clear of
// the steering bar and the brake.
inline constexpr Vec2 kDashboard{220, 96};
inline constexpr Spot kStartEngineButton =
    Upright({kBottom, kBottom, kDashboard, {-232, -kEdge}},
            {kBottomLeft, kBottomLeft, {236, 96}, {kEdge, -264}});
inline constexpr Spot kGearButton =
    Upright({kBottom, kBottom, kDashboard, {0, -kEdge}},
            {kBottomLeft, kBottomLeft, {236, 96}, {kEdge + 248, -264}});
inline constexpr Spot kChangeCameraButton =
    Upright({kBottom, kBottom, kDashboard, {232, -kEdge}},
            {kBottomLeft, kBottomLeft, {236, 96}, {kEdge + 2 * 248, -264}});

// Banners over the HUD; none of them takes a press.
inline constexpr Spot kWarningPanel =
    Upright({kTop, kTop, {1000, 96}, {0, 200}, false}, {kTop, kTop, {1000, 96}, {0, 440}});
inline constexpr Spot kRaceCounter{kCentre, kCentre, {420, 300}, {0, -60}, false};
inline constexpr Spot kObjectiveCounter =
    Upright({kTopLeft, kTopLeft, {320, 48}, {kEdge, 456}, false},
            {kTopLeft, kTopLeft, {320, 48}, {kEdge, 376}});

// The panels: each one's backdrop covers the canvas and swallows every press
// meant for the HUD beneath; its widgets sit around the centre. Upright, rows
// too wide for the narrow canvas are stacked and the long texts take its
// width less the margins.
inline constexpr Vec2 kButton{300, 104};

inline constexpr Spot kObjectivesTitle{kCentre, kCentre, {900, 80}, {0, -230}};
inline constexpr Spot kObjectivesText =
    Upright({kCentre, kCentre, {1200, 240}, {0, -40}}, {kCentre, kCentre, {1000, 320}, {0, -40}});
inline constexpr Spot kObjectivesOK{kCentre, kCentre, kButton, {0, 190}};

// Sideways, the titles and the reward rows keep right of the big banner in
// the top-left corner.
inline constexpr Spot kPauseTitle =
    Upright({kCentre, kCentre, {640, 90}, {0, -300}}, {kCentre, kCentre, {900, 90}, {0, -300}});
inline constexpr Spot kPauseResume{kCentre, kCentre, kButton, {0, -160}};
inline constexpr Spot kPauseHome{kCentre, kCentre, kButton, {-180, -20}};
inline constexpr Spot kPauseRestart{kCentre, kCentre, kButton, {180, -20}};
inline constexpr Spot kMusicLabel = Upright({kCentre, kCentre, {220, 56}, {-430, 130}, false},
                                            {kCentre, kCentre, {300, 56}, {0, 90}});
inline constexpr Spot kMusicSlider =
    Upright({kCentre, kCentre, {600, 56}, {0, 130}}, {kCentre, kCentre, {600, 56}, {0, 150}});
inline constexpr Spot kSoundsLabel = Upright({kCentre, kCentre, {220, 56}, {-430, 230}, false},
                                             {kCentre, kCentre, {300, 56}, {0, 240}});
inline constexpr Spot kSoundsSlider =
    Upright({kCentre, kCentre, {600, 56}, {0, 230}}, {kCentre, kCentre, {600, 56}, {0, 300}});
inline constexpr Spot kKeysText = Upright({kCentre, kCentre, {1100, 190}, {0, 400}, false},
                                          {kCentre, kCentre, {1000, 190}, {0, 500}});

inline constexpr Spot kCompleteTitle =
    Upright({kCentre, kCentre, {640, 100}, {0, -280}}, {kCentre, kCentre, {1000, 100}, {0, -280}});
inline constexpr Spot kRewardLabel{kCentre, kCentre, {320, 70}, {-180, -150}};
inline constexpr Spot kRewardText{kCentre, kCentre, {320, 70}, {180, -150}};
inline constexpr Spot kCoinsLabel{kCentre, kCentre, {320, 70}, {-180, -60}};
inline constexpr Spot kCoinsText{kCentre, kCentre, {320, 70}, {180, -60}};
inline constexpr Spot kCompleteHome =
    Upright({kCentre, kCentre, kButton, {-340, 150}}, {kCentre, kCentre, kButton, {0, 360}});
inline constexpr Spot kCompleteRestart =
    Upright({kCentre, kCentre, kButton, {0, 150}}, {kCentre, kCentre, kButton, {0, 230}});
inline constexpr Spot kCompleteNext =
    Upright({kCentre, kCentre, kButton, {340, 150}}, {kCentre, kCentre, kButton, {0, 100}});
inline constexpr Spot kCompleteWatchReplay =
    Upright({kCentre, kCentre, kButton, {0, 290}}, {kCentre, kCentre, kButton, {0, 490}});

inline constexpr Spot kFailTitle =
    Upright({kCentre, kCentre, {640, 100}, {0, -280}}, {kCentre, kCentre, {1000, 100}, {0, -280}});
inline constexpr Spot kFailReason =
    Upright({kCentre, kCentre, {1100, 80}, {0, -130}}, {kCentre, kCentre, {1000, 160}, {0, -110}});
inline constexpr Spot kFailHome{kCentre, kCentre, kButton, {-180, 150}};
inline constexpr Spot kFailRestart{kCentre, kCentre, kButton, {180, 150}};

inline constexpr Spot kExchangeText =
    Upright({kCentre, kCentre, {1300, 100}, {0, -60}}, {kCentre, kCentre, {1000, 160}, {0, -60}});
inline constexpr Spot kExchangeOK{kCentre, kCentre, kButton, {0, 100}};

// Widgets that fill their parent: texts on their frames, the ignition key on
// its panel (inset by this margin).
inline constexpr float kIgnitionMargin = 24;
inline constexpr float kWarningTextMargin = 8;

}  // namespace hud_layout

// Gives `o` the rect of `spot`.
void Place(engine::SceneObject& o, const Spot& spot);
// Stretches `o` over its parent, inset by `margin`.
void Fill(engine::SceneObject& o, float margin = 0, bool taps = true);
// Makes `root` a screen covering the canvas. A modal root's own picture is
// its backdrop; the others keep presses for the widgets on them.
void MakeScreen(engine::SceneObject& root, int sortOrder);
// The fuel cells in a row along their gauge, first cell at the left.
void LayOutFuelCell(engine::SceneObject& cell, int index);
// The gauge's pump icon at its left and "FUEL" over the cells.
void LabelFuelGauge(engine::Engine& e, engine::SceneObject& gauge);
// The icon the window draws in code on a button (`button_<name>`); a panel's
// buttons stand out in the theme's accent.
void SetButtonIcon(engine::SceneObject& button, const char* name, bool accent = false);
// An icon drawn before a caption's text (`icon_<name>`).
void SetCaptionIcon(engine::SceneObject& caption, const char* name);
// A caption the widgets leave out (the volume sliders' names, the end
// panel's "REWARD"), made as a label child `name` of `parent` at `spot`.
engine::SceneObject* AddCaption(engine::Engine& e, engine::SceneObject& parent, const char* name,
                                const char* text, const Spot& spot, int fontSize = 28);
// The pedals and the steering bar are pictures with a slider; a caption on
// each tells a player which is which.
void CaptionControl(engine::SceneObject& o, const char* text);
// The keyboard's keys and the pad's buttons, for a player at a desktop window
// (on the pause panel).
inline constexpr const char* kKeysCaption =
    "KEYS   Arrows or WASD: drive   Space: brake   E: engine   R: reverse\n"
    "H: horn   L: lights   M: mirrors   C: camera   Esc: pause   F11: full screen\n"
    "PAD   Left stick: steer   RT: throttle   LT: brake   A: engine   B: reverse\n"
    "X: horn   Y: lights   LB: mirrors   RB: camera   Start: pause";

}  // namespace content
