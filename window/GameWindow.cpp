#include "window/GameWindow.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "engine/log.h"
#include "window/GL.h"

namespace window {

GameWindow::~GameWindow() { Close(); }

bool GameWindow::DisplayAvailable() {
    // A page always has its canvas.
    if (kGlEs) return SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool GameWindow::Open(const WindowOptions& options, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlEs ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        kGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Vsync paces drawing to the display; game time keeps its own fixed steps.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    RefreshSize();
    engine::Log(std::string("window: OpenGL ") +
                reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " + GlRendererName());
    return true;
}

void GameWindow::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void GameWindow::RefreshSize() {
    if (window_) SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void GameWindow::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSize();
}

bool GameWindow::PollEvents(const std::function<void(const SDL_Event&)>& handler) {
    // A page's canvas can change its pixels (a new pixel ratio, a turned
    // phone) with no window event that says so: the size is read each frame.
    RefreshSize();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) closeRequested_ = true;
        if (ev.type == SDL_WINDOWEVENT && (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                           ev.window.event == SDL_WINDOWEVENT_RESIZED))
            RefreshSize();
        if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat)
            ToggleFullscreen();
        if (handler) handler(ev);
    }
    return !closeRequested_;
}

void GameWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GameWindow::Finish() {
    if (window_) glFinish();
}

bool ReadPixels(int width, int height, std::string& rgb) {
    if (width <= 0 || height <= 0) return false;
    std::string flipped(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, '\0');
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    if (kGlEs) {
        // OpenGL ES reads RGBA for certain; the alpha is dropped here.
        std::string rgba(flipped.size() / 3 * 4, '\0');
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (size_t i = 0, j = 0; j < flipped.size(); i += 4, j += 3) rgba.copy(&flipped[j], 3, i);
    } else {
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
    }
    rgb.resize(flipped.size());
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        flipped.copy(rgb.data() + static_cast<size_t>(y) * row, row,
                     static_cast<size_t>(height - 1 - y) * row);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const std::string& rgb) {
    if (rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return false;
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

bool GameWindow::Screenshot(const std::string& path) const {
    std::string rgb;
    if (!ReadPixels(width_, height_, rgb)) return false;
    bool ok = WritePng(path, width_, height_, rgb);
    engine::Log(ok ? "window: screenshot written to " + path
                   : "window: cannot write the screenshot " + path);
    return ok;
}

}  // namespace window
