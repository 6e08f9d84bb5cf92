// app: the keys of the keyboard control scheme (the pause panel lists them:
// content/HudLayout.h). They feed the inputs the console and the on-screen
// controls use: the keyboard driving input (kits::KeyboardInput), the HUD's
// buttons and the truck's own switches.
//   arrows / WASD  drive (up: throttle, down: brake, left/right: steer)
//   Space          brake (hand brake)
//   E              start or stop the engine
//   R              forward / reverse gear
//   H horn, L lights, M mirrors, C camera, Escape pause and resume
#pragma once

namespace engine {
class Engine;
}

namespace app {

class KeyboardControls {
public:
    // A key went down (SDL key code) outside of a repeat; true when it is one
    // of ours. While a screen takes every input (a full-screen ad), every key
    // is swallowed and the held ones are let go.
    bool KeyDown(engine::Engine& engine, int sdlKey);
    void KeyUp(int sdlKey);
    // Before every game step: the held keys become the driving input. When no
    // driving key is or was just held, the input is left as it is, so the
    // console's held pedals and the autopilot keep the wheel.
    void Apply(engine::Engine& engine);
    void ReleaseAll();

private:
    bool up_ = false, down_ = false, left_ = false, right_ = false, space_ = false;
    bool wasDriving_ = false;
};

}  // namespace app
