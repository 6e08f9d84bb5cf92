// window: draws the scene into the current OpenGL 3.3 context. Every shown
// MeshView (generated shapes or the engine's mesh library), the sky and fog of
// the weather and time of day, the sun with one shadow map, headlights as spot
// lights, rain and snow, route lines. The view is the scene's active camera.
// All GL calls of the game live in window/.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Engine;
class Camera;
struct MeshData;
}  // namespace engine

namespace window {

struct FrameStats {
    int drawCalls = 0;
    int meshViews = 0;
    int instances = 0;    // copies drawn, over all draw calls of meshes
    int shadowDraws = 0;  // draw calls of the sun's shadow (none at night)
    int triangles = 0;    // sent to be drawn, over every view of the frame
};

// Where a camera looks from, for the screens' 3D texts.
struct View {
    float viewProj[16]{};  // column-major
    engine::Vec3 eye{};
    bool valid = false;
    bool map = false;    // a small view looking straight down
    uint64_t frame = 0;  // the frame it was shown in
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders; false (logged) when the context cannot.
    bool Init();
    // The whole window: clears to the sky and draws the active camera's
    // view, with the small views placed for this frame under it.
    void Draw(engine::Engine& engine, int width, int height);
    // A camera shown on a screen widget (the minimap, a mirror) in a rect of
    // the window, in window pixels from the top-left corner: placed before
    // Draw, which shows it.
    void PlaceInset(engine::Engine& engine, const engine::Camera& camera, int x, int y, int w,
                    int h, int windowHeight);
    // After the screens: draws what the next frames' small views will show.
    void EndFrame(engine::Engine& engine);

    const FrameStats& Stats() const { return stats_; }
    const View& MainView() const { return mainView_; }
    // The view of the picture a widget's camera showed this frame (for
    // marks drawn over it); null when it showed none.
    const View* InsetView(const engine::Camera& camera) const;

    // The camera that the scene looks through: the shown one with the highest
    // depth that is not on a screen widget; null when there is none.
    static const engine::Camera* ActiveCamera(const engine::Engine& engine);

private:
    // The small views placed for this frame, laid under the main view or over it.
    void ShowPlacedInsets(int width, int height, bool under);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
    View mainView_;
    std::map<uint64_t, View> insetViews_;  // by the widget camera's object
};

}  // namespace window
