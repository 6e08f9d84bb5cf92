// window: the screens drawn over the 3D view with Dear ImGui. Every shown
// widget of every shown screen is drawn at its layout rect (engine/layout.h),
// the 1920x1080 canvas scaled to the window: pictures as coloured panels and
// bars, labels in DejaVu Sans at their size and colour, buttons, sliders,
// drop-downs, text fields (typed with the keyboard and the system's input
// method), scroll views clipped to their view, cameras on widgets (the minimap,
// the mirrors) and texts standing in the world.
//
// The mouse is a finger: a press goes through Layout::PressAt, the hit-test
// of the console's tap-at; holding it on a slider drags it, and on a widget
// that answers Press/Release (a press-and-hold arrow) holds it until the
// button comes up. A slider whose screen springs back (the pedals, the
// steering bar) returns to rest when the press ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/math.h"

union SDL_Event;

namespace window {

class GameWindow;
class Renderer;

// A text standing in the 3D world, drawn facing the player.
struct WorldText {
    engine::Vec3 position{};
    std::string text;
    float height = 0.5f;  // metres per line
    engine::Color color{1, 1, 1, 1};
};

// A mark over the minimap's picture: the truck as an arrow along its
// heading, the destination (held to the map's edge when it lies beyond), a
// place's name.
struct MapMark {
    enum class Kind { Player, Destination, Label };
    Kind kind = Kind::Label;
    engine::Vec3 position{};
    engine::Vec3 heading{0, 0, 1};
    std::string text;
};

class Screens {
public:
    Screens();
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // Starts rasterising the font on a worker thread; needs no window, so
    // it can run while the window opens. Init does it when nobody did.
    void PrepareFonts();
    // Sets up Dear ImGui on the window's context with its SDL2 and OpenGL 3
    // back ends and the DejaVu Sans font.
    bool Init(GameWindow& window);
    void Shutdown();

    // Mouse and keyboard events: presses, holds, typing.
    void HandleEvent(engine::Engine& engine, const SDL_Event& ev);
    // True when the keyboard is typing into a text field (keys do not drive).
    bool Typing() const;

    // Tells the renderer where the camera widgets (the minimap, the mirrors)
    // show their pictures this frame; call before the 3D view, which lays
    // them under itself.
    void PlaceInsets(engine::Engine& engine, Renderer& renderer);
    // Draws every widget; call after the 3D view.
    void Draw(engine::Engine& engine, Renderer& renderer, const std::vector<WorldText>& texts,
              const std::vector<MapMark>& marks = {});

    // A slider on this object springs back to rest when the press ends.
    std::function<bool(const engine::SceneObject&)> springsBack;

    // Window pixels <-> canvas points for the current window size.
    engine::Vec2 ToCanvas(float windowX, float windowY) const;
    float Scale() const { return scale_; }
    engine::Vec2 CanvasSize() const { return canvas_; }

    // The press at a window point, as a mouse button going down and up does.
    // Each finger is a pointer of its own and presses at the same time as
    // the others; the mouse is kMousePointer.
    static constexpr int64_t kMousePointer = -1;
    void PressDown(engine::Engine& engine, float windowX, float windowY,
                   int64_t pointer = kMousePointer);
    void PressMove(engine::Engine& engine, float windowX, float windowY,
                   int64_t pointer = kMousePointer);
    void PressUp(engine::Engine& engine, int64_t pointer = kMousePointer);
    // Every press ends, as when all fingers lift (the app leaves the screen).
    void LetGoAll(engine::Engine& engine);
    void LetGoBelowTakenInput(engine::Engine& engine);

private:
    void UpdateCanvas();
    // Drawable pixels per window coordinate (high-density displays).
    float PixelRatio() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    GameWindow* window_ = nullptr;
    float scale_ = 1.0f;
    engine::Vec2 canvas_{engine::kCanvasWidth, engine::kCanvasHeight};
};

}  // namespace window
