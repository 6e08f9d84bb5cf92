// app: a game controller (SDL's game controller mapping, so any pad with a
// known layout reads the same). It feeds the same inputs as the keyboard: the
// stick and triggers become the driving input (kits::KeyboardInput), the
// buttons press the keyboard's action keys (the pause panel lists both).
//   left stick     steer (the stick's position is where the wheel goes, with
//                  the keys' smaller lock at speed)
//   right trigger  throttle        left trigger  brake
//   A engine   B reverse   X horn   Y lights
//   LB mirrors   RB camera   Start pause and resume
// Plugging a pad in during a drive takes it up at once; unplugging it lets go
// of everything it held.
#pragma once

#include <array>
#include <cstdint>

#include "kits/vehicle/TruckController.h"

struct _SDL_GameController;
union SDL_Event;

namespace engine {
class Engine;
}

namespace app {

class KeyboardControls;

enum class PadButton { A, B, X, Y, LeftShoulder, RightShoulder, Start, Count };

// One reading of a pad, in the game's units. Tests fill it by hand; the
// window reads it from SDL (ReadGamepad).
struct GamepadState {
    float leftX = 0;         // -1 (left) .. 1 (right)
    float leftTrigger = 0;   // 0 .. 1
    float rightTrigger = 0;  // 0 .. 1
    std::array<bool, static_cast<size_t>(PadButton::Count)> buttons{};
    bool& operator[](PadButton b) { return buttons[static_cast<size_t>(b)]; }
    bool operator[](PadButton b) const { return buttons[static_cast<size_t>(b)]; }
};

// A worn stick never quite centres and a trigger rests a little pressed:
// readings inside these are nothing, and the rest is stretched to the full range.
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.08f;

// SDL's axis counts (-32768..32767) as -1..1.
float AxisFraction(int16_t raw);
// The driving input a reading asks for, dead zones applied.
kits::DriveInput PadDriveInput(const GamepadState& pad);

class GamepadControls {
public:
    // Before every game step: the pad's reading becomes the driving input and
    // a button that went down presses its key. As with the keyboard, a pad
    // left at rest leaves the input to the other drivers.
    void Apply(engine::Engine& engine, KeyboardControls& keys, const GamepadState& pad);
    // Lets go of everything the pad held (it was unplugged, the window lost focus).
    void Release(engine::Engine& engine);

    // The window's side: SDL_CONTROLLERDEVICEADDED / REMOVED open and close the
    // pad; true when the event was one of those.
    bool HandleEvent(engine::Engine& engine, const SDL_Event& ev);
    // Reads the open pad (a pad at rest when none is open).
    GamepadState Read() const;
    bool Connected() const { return pad_ != nullptr; }
    void Close();

private:
    GamepadState last_;
    bool wasDriving_ = false;
    _SDL_GameController* pad_ = nullptr;
    int32_t padId_ = -1;
};

}  // namespace app
