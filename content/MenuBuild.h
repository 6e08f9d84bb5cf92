// content: what the menu scene's builders share. The menu scene
// (MenuScene.cpp) makes the screen, the panel list, the panel stack and the
// cameras, then hands a MenuBuild to the builders of the other panels
// (MenuSelection.cpp: mode, level, place and weather choices; Garage.cpp:
// the garage and its trucks), which add their panels at their indices.
//
// Widgets are laid out on the 1920x1080 canvas: `At` places a widget's centre
// at a point of its parent's reference rect, so a panel drawn for the full
// canvas keeps its proportions on wider windows.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "content/GameData.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/theme.h"
#include "engine/ui.h"

class MainMenuControllerStack;

namespace content {

// The data the menu shows, read once from content/data when the scene is built.
struct MenuData {
    std::vector<TruckEntry> trucks;
    PlacesData places;
    std::vector<std::string> levelTitles;  // by level index; may be shorter
};

// Panel numbers that the menu's code or its buttons use.
namespace panel {
inline constexpr int kMainMenu = 0;
inline constexpr int kSettings = 1;
inline constexpr int kExit = 2;
inline constexpr int kLevelSelection = 3;
inline constexpr int kGarage = 4;
inline constexpr int kNotEnoughCoins = 5;
inline constexpr int kModeSelection = 6;
inline constexpr int kLocationSelection = 7;
inline constexpr int kWeatherSelection = 8;
inline constexpr int kAchievements = 9;
inline constexpr int kProfile = 10;
inline constexpr int kInfo = 11;
inline constexpr int kProfileRequired = 12;
inline constexpr int kCount = 13;
}  // namespace panel

struct MenuBuild {
    engine::Engine& engine;
    // Root of the menu's Screen; every panel is a child of it.
    engine::SceneObject* screen = nullptr;
    // Root of the menu's 3D set (the garage stand and its trucks go here).
    engine::SceneObject* world = nullptr;
    // The stack's panel list, by panel number (kCount entries, nullptr until built).
    std::vector<engine::SceneObject*>& panels;
    MainMenuControllerStack* stack = nullptr;
    const MenuData& data;
    engine::SceneObject* menuCamera = nullptr;
    engine::SceneObject* garageCamera = nullptr;

    // A full-canvas panel at `index` under the screen, hidden, with a
    // backdrop that takes every press that misses its buttons and a title
    // along its top. The stack shows and hides it.
    engine::SceneObject* NewPanel(int index, const std::string& name, const std::string& title);
};

// A widget rect: centre (x, y) and size (w, h) in reference pixels of a
// parent whose reference size is (parentW, parentH).
struct Box {
    float x = 960, y = 540, w = 100, h = 100;
    float parentW = engine::kCanvasWidth;
    float parentH = engine::kCanvasHeight;
};

engine::RectLayout* At(engine::SceneObject* o, Box b);

// The upright reference canvas: a panel held upright is drawn for it.
inline constexpr float kTallWidth = 1080;
inline constexpr float kTallHeight = 1920;

// A widget's rect on an upright canvas, as Box gives it sideways.
struct TallBox {
    float x = 540, y = 960, w = 100, h = 100;
    float parentW = kTallWidth;
    float parentH = kTallHeight;
};
struct UprightSpot {
    const char* path;  // under the parent, "Row/Button" for a grandchild
    TallBox box;
};
// Gives the children of `parent` on these paths their upright rects; a path
// with no object is skipped.
void Upright(engine::SceneObject* parent, std::initializer_list<UprightSpot> spots);
// A button with its caption; `target.operation(argument)` runs on a tap.
engine::Button* MenuButton(engine::SceneObject* parent, const std::string& name,
                           const std::string& caption, Box b);
engine::Button* MenuButton(engine::SceneObject* parent, const std::string& name,
                           const std::string& caption, Box b, engine::Component* target,
                           const std::string& operation, engine::Value argument = {});
// A text line; takes no taps.
engine::Label* MenuLabel(engine::SceneObject* parent, const std::string& name,
                         const std::string& text, Box b, int fontSize = 36);
// A coloured rect. `blocks`: it swallows presses (a dialog's backdrop).
engine::Picture* MenuPicture(engine::SceneObject* parent, const std::string& name, Box b,
                             engine::Color color, bool blocks = false);
// A full-size backdrop of its parent.
engine::Picture* Backdrop(engine::SceneObject* parent, engine::Color color, bool blocks = true);

// Colours of the menu.
inline constexpr engine::Color kPanelColor = engine::theme::kPanel;
inline constexpr engine::Color kDialogColor = engine::theme::kDialog;
inline constexpr engine::Color kDimColor = engine::theme::kDim;
inline constexpr engine::Color kAccentColor = engine::theme::kAccent;

// Built by MenuSelection.cpp: panels 3 (career levels), 6 (modes),
// 7 (places) and 8 (weather).
void BuildSelectionPanels(MenuBuild& build);
// Built by Garage.cpp: panel 4, the truck stand seen by the garage camera.
void BuildGarage(MenuBuild& build);

}  // namespace content
