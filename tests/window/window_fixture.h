// A windowed game in the test process: a fresh engine, an in-memory store,
// the real scenes and the console, drawn into a small window under Xvfb.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "app/WindowedGame.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/store.h"

namespace window_test {

inline bool gDisplay = false;

struct Pixel {
    int r = 0, g = 0, b = 0;
};

class WindowedRun {
public:
    explicit WindowedRun(int width = 640, int height = 360) {
        engine::InstallStore(&store_);
        engine::EngineOptions options;
        options.headless = false;
        engine_ = std::make_unique<engine::Engine>(options);
        content::RegisterScenes(*engine_);
        console_ = std::make_unique<app::Console>(*engine_, out_);
        game_ = std::make_unique<app::WindowedGame>(*engine_, *console_, out_);
        window::WindowOptions w;
        w.width = width;
        w.height = height;
        w.vsync = false;
        opened_ = game_->Open(w, error_);
        // Script lines that advance time draw now and then: the pixels are
        // read from a fresh draw (Capture) anyway.
        game_->SetConsoleDrawInterval(30);
    }
    ~WindowedRun() {
        game_.reset();
        console_.reset();
        engine_.reset();
        engine::InstallStore(nullptr);
    }
    bool Opened() const { return opened_; }
    const std::string& Error() const { return error_; }

    // Runs console lines in the window, as `truckgame --script` does there.
    bool Run(const std::string& script) {
        std::istringstream in(script);
        return console_->Run(in);
    }
    // Draws the current state and reads it back, top row first.
    void Capture() {
        game_->Present(false);
        width_ = game_->Window().Width();
        height_ = game_->Window().Height();
        window::ReadPixels(width_, height_, rgb_);
        game_->Window().Swap();
    }
    Pixel At(int x, int y) const {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
        auto u = [&](size_t k) { return static_cast<int>(static_cast<unsigned char>(rgb_[k])); };
        return {u(i), u(i + 1), u(i + 2)};
    }
    // Window pixel of a canvas point.
    std::pair<int, int> WindowPoint(engine::Vec2 canvas) const {
        float k = game_->GetScreens().Scale();
        return {static_cast<int>(canvas.x * k), static_cast<int>(canvas.y * k)};
    }

    engine::Engine& Engine() { return *engine_; }
    app::Console& Console() { return *console_; }
    app::WindowedGame& Game() { return *game_; }
    std::string Output() const { return out_.str(); }

private:
    engine::MemoryStore store_;
    std::ostringstream out_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<app::Console> console_;
    std::unique_ptr<app::WindowedGame> game_;
    bool opened_ = false;
    std::string error_;
    int width_ = 0, height_ = 0;
    std::string rgb_;
};

#define REQUIRE_WINDOW(run)                                                       \
    do {                                                                          \
        if (!window_test::gDisplay) GTEST_SKIP() << "no X server";                \
        ASSERT_TRUE((run).Opened()) << "cannot open a window: " << (run).Error(); \
    } while (0)

}  // namespace window_test
