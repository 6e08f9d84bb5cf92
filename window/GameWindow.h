// window: the desktop window the game is played in: SDL2 with an OpenGL 3.3
// core context (Mesa's software renderer runs it on a machine without a GPU),
// vsync, resizing, F11 for full screen, and PNG screenshots of what it shows.
// In a browser the window is the page's canvas, with a WebGL 2 (OpenGL ES
// 3.0) context.
#pragma once

#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace window {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool hidden = false;  // drawn but not mapped (benchmarks, tests)
    std::string title = "Truck Game";
};

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // True when a display is there: DISPLAY or WAYLAND_DISPLAY is set and SDL's
    // video starts. Leaves SDL's video running when it answers true.
    static bool DisplayAvailable();

    // Opens the window and its context; false (with `error` set) when it cannot.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Handles the window's own events (resize, F11, close) and passes every
    // event to `handler`. Returns false once the player closed the window.
    bool PollEvents(const std::function<void(const SDL_Event&)>& handler);
    bool CloseRequested() const { return closeRequested_; }

    void ToggleFullscreen();
    bool Fullscreen() const { return fullscreen_; }
    // Drawable size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    void RefreshSize();

    void Swap();
    // Waits until the GPU has drawn everything (for timing frames).
    void Finish();
    // Writes what the back buffer holds now as a PNG; false when it cannot.
    bool Screenshot(const std::string& path) const;

    SDL_Window* Native() const { return window_; }
    void* Context() const { return context_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
};

// Reads the RGB pixels of the current framebuffer, top row first.
bool ReadPixels(int width, int height, std::string& rgb);
// Writes RGB pixels (top row first) as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::string& rgb);

}  // namespace window
