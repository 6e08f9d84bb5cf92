#include "window/Screens.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/layout.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/theme.h"
#include "engine/ui.h"
#include "window/GL.h"
#include "window/GameWindow.h"
#include "window/MenuArt.h"
#include "window/Renderer.h"

namespace window {

namespace {

// Glyphs are rasterised once at this size and scaled to every label's size.
constexpr float kFontPixels = 48.0f;

ImU32 Col(engine::Color c, float alphaScale = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
               std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}

engine::Color Shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

namespace theme = engine::theme;

// A picture left at plain white takes the look of its sprite's name: the
// window maps names to looks, as it does for materials.
engine::Color LookOf(const engine::Picture& p) {
    if (p.color != engine::Color{}) return p.color;
    const std::string& s = p.sprite;
    if (s == "button" || s.starts_with("button_")) return theme::kSwitch;
    if (s.starts_with("pedal_")) return {0.12f, 0.12f, 0.14f, 0.75f};
    if (s == "mirror" || s.starts_with("minimap")) return {0.9f, 0.9f, 0.9f, 1};
    if (s.find("overlay") != std::string::npos || s == "black") return {0, 0, 0, 1};
    return theme::kHudTile;
}

// A button's fill under the pointer and held down: the accent's own shades
// for accent buttons, the switch's for the rest.
engine::Color ButtonFill(engine::Color base, bool hovered, bool down) {
    if (base == theme::kAccent)
        return down ? theme::kAccentPressed : hovered ? theme::kAccentHover : base;
    if (base == theme::kSwitch)
        return down ? theme::kSwitchPressed : hovered ? theme::kSwitchHover : base;
    const float k = down ? 0.78f : hovered ? 1.12f : 1.0f;
    return {std::min(base.r * k, 1.0f), std::min(base.g * k, 1.0f), std::min(base.b * k, 1.0f),
            base.a};
}

// The icons on the buttons, drawn in code inside the square `a`..`b`.
void DrawIcon(ImDrawList* dl, std::string_view name, ImVec2 a, ImVec2 b, ImU32 col) {
    const float s = std::min(b.x - a.x, b.y - a.y);
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    auto P = [&](float x, float y) { return ImVec2(c.x + x * s, c.y + y * s); };
    const float line = std::max(1.5f, s * 0.08f);
    if (name == "pause") {
        dl->AddRectFilled(P(-0.28f, -0.32f), P(-0.08f, 0.32f), col, s * 0.03f);
        dl->AddRectFilled(P(0.08f, -0.32f), P(0.28f, 0.32f), col, s * 0.03f);
    } else if (name == "resume" || name == "next") {
        dl->AddTriangleFilled(P(-0.22f, -0.32f), P(-0.22f, 0.32f), P(0.3f, 0), col);
        if (name == "next") dl->AddRectFilled(P(0.3f, -0.32f), P(0.4f, 0.32f), col);
    } else if (name == "home") {
        dl->AddTriangleFilled(P(-0.38f, -0.02f), P(0.38f, -0.02f), P(0, -0.38f), col);
        dl->AddRectFilled(P(-0.26f, -0.04f), P(0.26f, 0.34f), col);
        dl->AddRectFilled(P(-0.07f, 0.1f), P(0.07f, 0.34f), IM_COL32(0, 0, 0, 140));
    } else if (name == "restart") {
        dl->PathArcTo(c, s * 0.28f, 0.6f, 5.6f, 24);
        dl->PathStroke(col, 0, line);
        const ImVec2 tip(c.x + std::cos(0.6f) * s * 0.28f, c.y + std::sin(0.6f) * s * 0.28f);
        dl->AddTriangleFilled(ImVec2(tip.x - s * 0.16f, tip.y - s * 0.02f),
                              ImVec2(tip.x + s * 0.12f, tip.y - s * 0.06f),
                              ImVec2(tip.x + s * 0.02f, tip.y + s * 0.18f), col);
    } else if (name == "lights_on" || name == "lights_off") {
        const bool lit = name == "lights_on";
        const ImU32 lamp = lit ? Col(theme::kLit) : Col(theme::kUnlit);
        dl->PathArcTo(P(-0.08f, 0), s * 0.24f, 1.5708f, 4.7124f, 16);
        dl->PathFillConvex(lamp);
        dl->AddRectFilled(P(-0.08f, -0.24f), P(0.02f, 0.24f), lamp);
        for (int i = -1; i <= 1; ++i) {
            const float y = static_cast<float>(i) * 0.15f;
            dl->AddLine(P(0.1f, y), P(0.4f, y + (lit ? 0.04f : 0.0f)),
                        lit ? lamp : Col(theme::kUnlit, 0.45f), line);
        }
    } else if (name == "horn") {
        dl->AddRectFilled(P(-0.36f, -0.1f), P(-0.18f, 0.1f), col);
        dl->AddQuadFilled(P(-0.18f, -0.1f), P(0.3f, -0.3f), P(0.3f, 0.3f), P(-0.18f, 0.1f), col);
        dl->AddRectFilled(P(0.3f, -0.32f), P(0.38f, 0.32f), col);
    } else if (name == "camera") {
        dl->AddRectFilled(P(-0.38f, -0.2f), P(0.38f, 0.28f), col, s * 0.06f);
        dl->AddRectFilled(P(-0.14f, -0.3f), P(0.14f, -0.18f), col);
        dl->AddCircleFilled(P(0, 0.04f), s * 0.15f, IM_COL32(0, 0, 0, 170), 20);
        dl->AddCircleFilled(P(0, 0.04f), s * 0.08f, col, 16);
    } else if (name == "engine") {
        // A power sign: the engine on and off.
        dl->PathArcTo(c, s * 0.28f, -1.05f, 4.19f, 24);
        dl->PathStroke(col, 0, line);
        dl->AddLine(P(0, -0.4f), P(0, -0.04f), col, line);
    } else if (name == "fuel") {
        dl->AddRectFilled(P(-0.3f, -0.34f), P(0.12f, 0.36f), col, s * 0.05f);
        dl->AddRectFilled(P(-0.22f, -0.26f), P(0.04f, -0.06f), IM_COL32(0, 0, 0, 170));
        dl->AddLine(P(0.12f, -0.18f), P(0.3f, -0.06f), col, line);
        dl->AddLine(P(0.3f, -0.06f), P(0.3f, 0.24f), col, line);
        dl->AddLine(P(0.3f, 0.24f), P(0.2f, 0.24f), col, line);
    } else if (name == "mirror") {
        dl->AddRect(P(-0.36f, -0.24f), P(0.36f, 0.2f), col, s * 0.08f, 0, line);
        dl->AddLine(P(0, 0.2f), P(0, 0.36f), col, line);
        dl->AddLine(P(-0.18f, 0.1f), P(0.12f, -0.14f), col, line * 0.6f);
    } else if (name == "settings") {
        for (int i = 0; i < 8; ++i) {
            const float t = static_cast<float>(i) * 0.7854f;
            dl->AddLine(P(std::cos(t) * 0.2f, std::sin(t) * 0.2f),
                        P(std::cos(t) * 0.38f, std::sin(t) * 0.38f), col, line * 1.4f);
        }
        dl->AddCircle(c, s * 0.22f, col, 24, line * 1.2f);
    } else if (name == "sound" || name == "music") {
        if (name == "sound") {
            dl->AddRectFilled(P(-0.36f, -0.12f), P(-0.2f, 0.12f), col);
            dl->AddTriangleFilled(P(-0.22f, 0), P(0.04f, -0.32f), P(0.04f, 0.32f), col);
            dl->AddQuadFilled(P(-0.22f, -0.12f), P(0.04f, -0.32f), P(0.04f, 0.32f),
                              P(-0.22f, 0.12f), col);
            for (float r : {0.16f, 0.28f}) {
                dl->PathArcTo(P(0.04f, 0), s * r, -0.8f, 0.8f, 12);
                dl->PathStroke(col, 0, line * 0.8f);
            }
        } else {
            dl->AddCircleFilled(P(-0.2f, 0.24f), s * 0.11f, col, 16);
            dl->AddCircleFilled(P(0.22f, 0.16f), s * 0.11f, col, 16);
            dl->AddLine(P(-0.1f, 0.24f), P(-0.1f, -0.3f), col, line);
            dl->AddLine(P(0.32f, 0.16f), P(0.32f, -0.38f), col, line);
            dl->AddQuadFilled(P(-0.1f, -0.3f), P(0.32f, -0.38f), P(0.32f, -0.26f), P(-0.1f, -0.18f),
                              col);
        }
    } else if (name == "back") {
        dl->AddTriangleFilled(P(-0.36f, 0), P(-0.06f, -0.3f), P(-0.06f, 0.3f), col);
        dl->AddRectFilled(P(-0.08f, -0.1f), P(0.34f, 0.1f), col);
    } else if (name == "forward") {  // the back arrow turned round
        dl->AddTriangleFilled(P(0.36f, 0), P(0.06f, 0.3f), P(0.06f, -0.3f), col);
        dl->AddRectFilled(P(-0.34f, -0.1f), P(0.08f, 0.1f), col);
    }
}

// The speedometer: a dial from 0 to `top` km/h over 270 degrees, ticks every
// 10 with figures every 20, the needle at `share` of the range. The foot of
// the dial stays open for the digital read-out.
void DrawDial(ImDrawList* dl, ImFont* figures, ImVec2 a, ImVec2 b, float share, int top) {
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    dl->AddCircleFilled(c, r, Col(theme::kHudTile), 48);
    dl->AddCircle(c, r - 1.0f, Col(theme::kAccent, 0.9f), 48, std::max(1.5f, r * 0.025f));
    constexpr float kFrom = 2.356f, kSweep = 4.712f;  // from 135 degrees, three quarters round
    const int steps = std::max(top / 10, 1);
    for (int i = 0; i <= steps; ++i) {
        const float t = kFrom + kSweep * static_cast<float>(i) / static_cast<float>(steps);
        const bool major = i % 2 == 0;
        const float r0 = r * (major ? 0.76f : 0.82f), r1 = r * 0.9f;
        dl->AddLine(ImVec2(c.x + std::cos(t) * r0, c.y + std::sin(t) * r0),
                    ImVec2(c.x + std::cos(t) * r1, c.y + std::sin(t) * r1), Col(theme::kPaper),
                    std::max(1.0f, r * (major ? 0.03f : 0.015f)));
        if (!major) continue;
        const std::string figure = std::to_string(i * 10);
        const float px = r * 0.14f;
        const ImVec2 size = figures->CalcTextSizeA(px, FLT_MAX, 0.0f, figure.c_str());
        const ImVec2 at(c.x + std::cos(t) * r * 0.6f - size.x * 0.5f,
                        c.y + std::sin(t) * r * 0.6f - size.y * 0.5f);
        dl->AddText(figures, px, at, Col(theme::kPaper), figure.c_str());
    }
    const float t = kFrom + kSweep * std::clamp(share, 0.0f, 1.0f);
    const ImVec2 tip(c.x + std::cos(t) * r * 0.86f, c.y + std::sin(t) * r * 0.86f);
    const ImVec2 tail(c.x - std::cos(t) * r * 0.12f, c.y - std::sin(t) * r * 0.12f);
    dl->AddLine(tail, tip, Col(theme::kNeedle), std::max(2.0f, r * 0.045f));
    dl->AddCircleFilled(c, r * 0.07f, Col(theme::kNeedle), 20);
}

// The component of a type that the window drives by its operations' names.
engine::Component* ByType(const engine::SceneObject& o, std::string_view type) {
    return o.GetByTypeName(type);
}

void RunOperation(engine::Component* c, const char* operation) {
    if (!c) return;
    engine::Action a;
    a.target = c;
    a.operation = operation;
    engine::UiAction::Run({a}, engine::Value{});
}

// The pictures of the simulated ads ("adart_<kind>", tinted by the picture's
// colour), drawn rather than loaded since no image ships with the game: an
// evening sky in the product's colour, a sun, the road, and the product's
// silhouette standing on it.
void DrawAdArt(ImDrawList* dl, ImVec2 a, ImVec2 b, std::string_view kind, engine::Color tint) {
    const float w = b.x - a.x, h = b.y - a.y;
    auto lift = [](engine::Color c, float k) {
        return engine::Color{std::min(1.0f, c.r + (1 - c.r) * k),
                             std::min(1.0f, c.g + (1 - c.g) * k),
                             std::min(1.0f, c.b + (1 - c.b) * k), 1.0f};
    };
    const ImU32 top = Col(lift(tint, 0.55f)), bottom = Col(Shade(tint, 0.8f));
    dl->AddRectFilledMultiColor(a, b, top, top, bottom, bottom);
    auto P = [&](float fx, float fy) { return ImVec2(a.x + w * fx, a.y + h * fy); };
    // The silhouette's unit: the truck is 9 long, the phone 7 tall.
    const float u = std::min(w / 11.0f, h * 0.7f / 7.5f);
    dl->AddCircleFilled(P(0.8f, 0.26f), std::min(w, h) * 0.11f, Col({1.0f, 0.93f, 0.62f, 0.95f}));
    const float ground = a.y + h * 0.76f;
    dl->AddRectFilled(ImVec2(a.x, ground), b, Col({0.13f, 0.14f, 0.16f, 1}));
    for (int i = 0; i < 6; ++i) {  // the lane's dashes
        const float x = a.x + w * (0.04f + 0.17f * static_cast<float>(i));
        dl->AddRectFilled(ImVec2(x, ground + h * 0.1f), ImVec2(x + w * 0.09f, ground + h * 0.12f),
                          Col({0.95f, 0.95f, 0.9f, 0.9f}));
    }
    const ImU32 body = Col({0.96f, 0.96f, 0.97f, 1}), dark = Col({0.08f, 0.08f, 0.1f, 1});
    const ImU32 accent = Col(Shade(tint, 0.75f)), glass = Col({0.62f, 0.8f, 0.95f, 1});
    const float cx = a.x + w * 0.5f;
    auto wheel = [&](float x, float r) {
        dl->AddCircleFilled(ImVec2(x, ground - r), r, dark);
        dl->AddCircleFilled(ImVec2(x, ground - r), r * 0.45f, Col({0.6f, 0.6f, 0.62f, 1}));
    };
    if (kind == "tyre") {
        const ImVec2 c(cx, ground - 3.1f * u);
        dl->AddCircleFilled(c, 3.0f * u, dark, 48);
        for (int i = 0; i < 16; ++i) {  // the tread blocks round its edge
            const float t = static_cast<float>(i) * 6.2832f / 16.0f;
            dl->AddLine(ImVec2(c.x + std::cos(t) * 2.5f * u, c.y + std::sin(t) * 2.5f * u),
                        ImVec2(c.x + std::cos(t) * 2.95f * u, c.y + std::sin(t) * 2.95f * u),
                        Col({0.3f, 0.3f, 0.32f, 1}), std::max(1.0f, 0.25f * u));
        }
        dl->AddCircleFilled(c, 1.7f * u, Col({0.72f, 0.73f, 0.76f, 1}), 40);
        dl->AddCircleFilled(c, 0.6f * u, accent, 24);
    } else if (kind == "fuel") {
        const ImVec2 p0(cx - 2.0f * u, ground - 6.0f * u), p1(cx + 1.4f * u, ground);
        dl->AddRectFilled(p0, p1, body, 0.4f * u);
        dl->AddRectFilled(ImVec2(p0.x + 0.5f * u, p0.y + 0.6f * u),
                          ImVec2(p1.x - 0.5f * u, p0.y + 2.2f * u), glass, 0.2f * u);
        dl->AddRectFilled(ImVec2(p0.x, ground - 1.2f * u), p1, accent);
        dl->AddBezierCubic(ImVec2(p1.x, p0.y + 3.0f * u), ImVec2(p1.x + 1.8f * u, p0.y + 3.0f * u),
                           ImVec2(p1.x + 1.8f * u, ground - 0.6f * u),
                           ImVec2(p1.x + 2.4f * u, ground - 2.4f * u), dark,
                           std::max(1.0f, 0.3f * u));
        dl->AddCircleFilled(ImVec2(cx + 3.6f * u, ground - 4.2f * u), 0.7f * u, accent, 24);
        dl->AddTriangleFilled(ImVec2(cx + 2.95f * u, ground - 4.0f * u),
                              ImVec2(cx + 4.25f * u, ground - 4.0f * u),
                              ImVec2(cx + 3.6f * u, ground - 5.4f * u), accent);
    } else if (kind == "phone") {
        const ImVec2 p0(cx - 1.9f * u, ground - 7.0f * u), p1(cx + 1.9f * u, ground - 0.2f * u);
        dl->AddRectFilled(p0, p1, dark, 0.5f * u);
        dl->AddRectFilled(ImVec2(p0.x + 0.3f * u, p0.y + 0.5f * u),
                          ImVec2(p1.x - 0.3f * u, p1.y - 0.5f * u), Col({0.9f, 0.93f, 0.88f, 1}));
        dl->AddLine(ImVec2(p0.x + 0.3f * u, ground - 2.5f * u),
                    ImVec2(p1.x - 0.3f * u, ground - 4.6f * u), Col({0.75f, 0.76f, 0.7f, 1}),
                    std::max(1.0f, 0.5f * u));
        const ImVec2 pin(cx, ground - 4.6f * u);
        dl->AddTriangleFilled(ImVec2(pin.x - 0.7f * u, pin.y), ImVec2(pin.x + 0.7f * u, pin.y),
                              ImVec2(pin.x, pin.y + 1.4f * u), accent);
        dl->AddCircleFilled(pin, 0.75f * u, accent, 24);
        dl->AddCircleFilled(pin, 0.3f * u, body, 16);
    } else {  // a truck with its trailer
        const float x0 = cx - 4.5f * u;
        dl->AddRectFilled(ImVec2(x0, ground - 3.6f * u), ImVec2(x0 + 6.4f * u, ground - 0.9f * u),
                          body, 0.15f * u);
        dl->AddRectFilled(ImVec2(x0, ground - 1.3f * u), ImVec2(x0 + 6.4f * u, ground - 0.9f * u),
                          accent);
        const float c0 = x0 + 6.6f * u;
        dl->AddRectFilled(ImVec2(c0, ground - 3.0f * u), ImVec2(c0 + 2.4f * u, ground - 0.9f * u),
                          accent, 0.3f * u);
        dl->AddRectFilled(ImVec2(c0 + 1.2f * u, ground - 2.7f * u),
                          ImVec2(c0 + 2.2f * u, ground - 1.9f * u), glass, 0.15f * u);
        for (float x : {x0 + 1.0f * u, x0 + 2.2f * u, x0 + 5.4f * u, c0 + 1.7f * u})
            wheel(x, 0.6f * u);
    }
}

}  // namespace

struct Screens::Impl {
    // Outlives the ImGui context that shares it; the worker making it is
    // waited for before any other ImGui call.
    std::unique_ptr<ImFontAtlas> atlas;
    std::future<void> atlasMade;  // the worker writes the fields below too
    ImFont* font = nullptr;
    ImFont* bold = nullptr;
    ImFont* title = nullptr;
    bool defaultFont = false;  // DejaVu Sans could not be read
    bool ready = false;
    // When each shown panel came up (seconds of the window's clock), for its
    // fade and slide in; a panel not drawn in a frame starts again next time.
    struct Shown {
        double time;
        uint64_t frame;
    };
    std::unordered_map<const engine::SceneObject*, Shown> shownAt;
    // The presses in progress, one per finger (the mouse is one more): the
    // steering held with one thumb while the other holds the throttle.
    struct Press {
        engine::Ref<engine::SceneObject> pressed;  // widget under the press
        engine::Ref<engine::Slider> dragging;
        engine::Ref<engine::Component> holding;  // a widget held by Press/Release
        engine::Vec2 canvas{};
    };
    std::map<int64_t, Press> presses;
    // Editing and choosing.
    engine::Ref<engine::TextField> editing;
    char editBuffer[512]{};
    bool focusEdit = false;
    engine::Ref<engine::Dropdown> choosing;

    ~Impl() {
        if (atlasMade.valid()) atlasMade.wait();
    }
};

Screens::Screens() : impl_(std::make_unique<Impl>()) {}
Screens::~Screens() { Shutdown(); }

void Screens::PrepareFonts() {
    // Once made (or on its way) the atlas serves until Shutdown.
    if (impl_->ready || impl_->atlasMade.valid() || impl_->atlas) return;
    impl_->atlas = std::make_unique<ImFontAtlas>();
    auto make = [&I = *impl_] {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        ImFontAtlas& fonts = *I.atlas;
        auto load = [&](const char* path) -> ImFont* {
            if (!std::filesystem::exists(path)) return nullptr;
            return fonts.AddFontFromFileTTF(path, kFontPixels, &cfg, fonts.GetGlyphRangesDefault());
        };
        I.font = load(theme::kBodyFont);
        I.bold = load(theme::kButtonFont);
        I.title = load(theme::kTitleFont);
        if (!I.font) {
            I.font = fonts.AddFontDefault();
            I.defaultFont = true;
        }
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    };
#if TRUCK_THREADS
    impl_->atlasMade = std::async(std::launch::async, make);
#else
    // Without threads the atlas is made here, before the window's first frame.
    make();
#endif
}

bool Screens::Init(GameWindow& window) {
    window_ = &window;
    IMGUI_CHECKVERSION();
    PrepareFonts();
    if (impl_->atlasMade.valid()) impl_->atlasMade.get();
    if (impl_->defaultFont)
        engine::Log("window: DejaVu Sans is missing; the screens use Dear ImGui's own font");
    ImGui::CreateContext(impl_->atlas.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (!impl_->bold) impl_->bold = impl_->font;
    if (!impl_->title) impl_->title = impl_->bold;
    io.FontDefault = impl_->font;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().FrameRounding = 6.0f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window.Native(), window.Context()) ||
        !ImGui_ImplOpenGL3_Init(kGlEs ? "#version 300 es" : "#version 330 core")) {
        engine::Log("window: Dear ImGui cannot start on this context");
        return false;
    }
    impl_->ready = true;
    UpdateCanvas();
    return true;
}

void Screens::Shutdown() {
    if (!impl_->ready) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    impl_->atlas.reset();
    impl_->font = impl_->bold = impl_->title = nullptr;
    impl_->defaultFont = false;
    impl_->ready = false;
}

void Screens::UpdateCanvas() {
    if (!window_) return;
    scale_ = engine::Layout::CanvasFor(window_->Width(), window_->Height(), canvas_);
}

engine::Vec2 Screens::ToCanvas(float x, float y) const {
    return {x / std::max(scale_, 1e-4f), y / std::max(scale_, 1e-4f)};
}

bool Screens::Typing() const { return static_cast<bool>(impl_->editing); }

void Screens::PressDown(engine::Engine& engine, float wx, float wy, int64_t pointer) {
    Impl& I = *impl_;
    UpdateCanvas();
    engine::Vec2 p = ToCanvas(wx, wy);
    // A pointer that goes down again without coming up (a lost event) lets go first.
    if (I.presses.count(pointer)) PressUp(engine, pointer);
    Impl::Press& press = I.presses[pointer];
    press.canvas = p;
    engine::SceneObject* hit = engine::Layout::HitTest(engine, p, canvas_);
    // A press elsewhere ends typing and closes an open list.
    if (!hit || !hit->Get<engine::TextField>()) {
        if (I.editing) {
            I.editing->Type(I.editBuffer);
            SDL_StopTextInput();
        }
        I.editing = {};
    }
    I.choosing = {};
    press.pressed = hit;
    if (!hit) return;
    if (auto* tf = hit->Get<engine::TextField>()) {
        if (!tf->interactable) return;
        I.editing = tf;
        std::snprintf(I.editBuffer, sizeof I.editBuffer, "%s", tf->text.c_str());
        I.focusEdit = true;
        SDL_StartTextInput();
        return;
    }
    if (auto* dd = hit->Get<engine::Dropdown>()) {
        I.choosing = dd;
        return;
    }
    if (engine::Component* hold = ByType(*hit, "PressHold")) {
        RunOperation(hold, "Press");
        press.holding = hold;
        return;
    }
    engine::Layout::PressAt(engine, p, canvas_);
    if (auto* s = hit->Get<engine::Slider>()) press.dragging = s;
}

void Screens::PressMove(engine::Engine&, float wx, float wy, int64_t pointer) {
    Impl& I = *impl_;
    const auto it = I.presses.find(pointer);
    if (it == I.presses.end()) return;
    Impl::Press& press = it->second;
    press.canvas = ToCanvas(wx, wy);
    engine::Slider* s = press.dragging.Get();
    if (!s) return;
    const engine::CanvasRect r = engine::Layout::RectOf(s->Object(), canvas_);
    const float t = r.w > 0.0f ? std::clamp((press.canvas.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
    s->SetValue(s->minValue + t * (s->maxValue - s->minValue));
}

void Screens::PressUp(engine::Engine&, int64_t pointer) {
    Impl& I = *impl_;
    const auto it = I.presses.find(pointer);
    if (it == I.presses.end()) return;
    const Impl::Press press = it->second;
    I.presses.erase(it);
    if (engine::Component* hold = press.holding.Get()) RunOperation(hold, "Release");
    if (engine::Slider* s = press.dragging.Get()) {
        if (springsBack && springsBack(s->Object()))
            s->SetValue(std::clamp(0.0f, s->minValue, s->maxValue));
    }
}

void Screens::LetGoAll(engine::Engine& engine) {
    while (!impl_->presses.empty()) PressUp(engine, impl_->presses.begin()->first);
}

// A screen that takes every input (a full-screen ad) came up: what a press
// below it had begun ends, as when the finger lifts. A text being typed is
// kept as typed, an open list closes unchosen, a held pedal or wheel lets go.
void Screens::LetGoBelowTakenInput(engine::Engine& engine) {
    Impl& I = *impl_;
    if (!engine::Layout::InputTaken(engine)) return;
    if (engine::TextField* tf = I.editing.Get()) {
        tf->Type(I.editBuffer);
        SDL_StopTextInput();
    }
    I.editing = {};
    I.choosing = {};
    LetGoAll(engine);
}

void Screens::HandleEvent(engine::Engine& engine, const SDL_Event& ev) {
    if (!impl_->ready) return;
    LetGoBelowTakenInput(engine);
    ImGui_ImplSDL2_ProcessEvent(&ev);
    const ImGuiIO& io = ImGui::GetIO();
    // A finger arrives as a finger event, and SDL sends the first one again
    // as a mouse: only the finger's own events press.
    const float fingerX = static_cast<float>(window_ ? window_->Width() : 0);
    const float fingerY = static_cast<float>(window_ ? window_->Height() : 0);
    switch (ev.type) {
        case SDL_FINGERDOWN:
            if (io.WantCaptureMouse && (impl_->editing || impl_->choosing)) break;
            PressDown(engine, ev.tfinger.x * fingerX, ev.tfinger.y * fingerY, ev.tfinger.fingerId);
            break;
        case SDL_FINGERMOTION:
            PressMove(engine, ev.tfinger.x * fingerX, ev.tfinger.y * fingerY, ev.tfinger.fingerId);
            break;
        case SDL_FINGERUP:
            PressUp(engine, ev.tfinger.fingerId);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) break;
            // Dear ImGui's own windows (a text being typed, an open list) take
            // presses that land on them.
            if (io.WantCaptureMouse && (impl_->editing || impl_->choosing)) break;
            PressDown(engine, static_cast<float>(ev.button.x) * PixelRatio(),
                      static_cast<float>(ev.button.y) * PixelRatio());
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            PressMove(engine, static_cast<float>(ev.motion.x) * PixelRatio(),
                      static_cast<float>(ev.motion.y) * PixelRatio());
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
                PressUp(engine);
            break;
        case SDL_WINDOWEVENT:
            UpdateCanvas();
            break;
        default:
            break;
    }
}

namespace {

void DrawMapMarks(ImDrawList* dl, ImFont* bold, const View& view, const std::vector<MapMark>& marks,
                  ImVec2 lo, ImVec2 hi, float k) {
    const float* m = view.viewProj;
    auto project = [&](engine::Vec3 p) {
        const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        const float iw = std::fabs(w) > 1e-6f ? 1.0f / w : 1.0f;
        return ImVec2(lo.x + (x * iw * 0.5f + 0.5f) * (hi.x - lo.x),
                      lo.y + (0.5f - y * iw * 0.5f) * (hi.y - lo.y));
    };
    const float edge = 10.0f * k;
    auto inside = [&](ImVec2 p) {
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    };
    const ImU32 dark = IM_COL32(20, 20, 24, 230);
    // Names under the marks, so the truck and the goal stay on top.
    for (const MapMark& mark : marks) {
        if (mark.kind != MapMark::Kind::Label || mark.text.empty()) continue;
        const ImVec2 p = project(mark.position);
        if (!inside(p)) continue;
        const float px = std::max(11.0f, 17.0f * k);
        const ImVec2 size = bold->CalcTextSizeA(px, FLT_MAX, 0.0f, mark.text.c_str());
        const ImVec2 at(p.x - size.x * 0.5f, p.y - size.y * 0.5f);
        dl->AddRectFilled({at.x - 3 * k, at.y}, {at.x + size.x + 3 * k, at.y + size.y},
                          IM_COL32(20, 20, 24, 150), 3 * k);
        dl->AddText(bold, px, at, IM_COL32(255, 255, 255, 255), mark.text.c_str());
    }
    for (const MapMark& mark : marks) {
        if (mark.kind == MapMark::Kind::Destination) {
            ImVec2 p = project(mark.position);
            p.x = std::clamp(p.x, lo.x + edge, hi.x - edge);
            p.y = std::clamp(p.y, lo.y + edge, hi.y - edge);
            dl->AddCircleFilled(p, 9.0f * k, dark);
            dl->AddCircleFilled(p, 7.0f * k, IM_COL32(235, 60, 40, 255));
            dl->AddCircleFilled(p, 3.0f * k, IM_COL32(255, 255, 255, 255));
        } else if (mark.kind == MapMark::Kind::Player) {
            const ImVec2 c = project(mark.position);
            const ImVec2 ahead = project(mark.position + mark.heading.Normalized() * 10.0f);
            float dx = ahead.x - c.x, dy = ahead.y - c.y;
            const float len = std::sqrt(dx * dx + dy * dy);
            if (len < 1e-3f || !inside(c)) continue;
            dx /= len;
            dy /= len;
            const float r = 11.0f * k;
            const ImVec2 tip(c.x + dx * r, c.y + dy * r);
            const ImVec2 left(c.x - dx * r * 0.7f + dy * r * 0.75f,
                              c.y - dy * r * 0.7f - dx * r * 0.75f);
            const ImVec2 right(c.x - dx * r * 0.7f - dy * r * 0.75f,
                               c.y - dy * r * 0.7f + dx * r * 0.75f);
            const ImVec2 notch(c.x - dx * r * 0.3f, c.y - dy * r * 0.3f);
            dl->AddTriangleFilled(tip, left, notch, IM_COL32(255, 255, 255, 255));
            dl->AddTriangleFilled(tip, notch, right, IM_COL32(255, 255, 255, 255));
            dl->AddLine(tip, left, dark, 2.0f * k);
            dl->AddLine(left, notch, dark, 2.0f * k);
            dl->AddLine(notch, right, dark, 2.0f * k);
            dl->AddLine(right, tip, dark, 2.0f * k);
        }
    }
}

}  // namespace

float Screens::PixelRatio() const {
    if (!window_ || !window_->Native()) return 1.0f;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->Native(), &w, &h);
    return w > 0 ? static_cast<float>(window_->Width()) / static_cast<float>(w) : 1.0f;
}

void Screens::PlaceInsets(engine::Engine& engine, Renderer& renderer) {
    if (!impl_->ready || !window_) return;
    UpdateCanvas();
    const float k = scale_;
    for (engine::SceneObject* o : engine::Layout::DrawOrder(engine)) {
        const auto* cam = o->Get<engine::Camera>();
        if (!cam || !cam->IsActive()) continue;
        engine::CanvasRect r = engine::Layout::VisibleRectOf(*o, canvas_);
        renderer.PlaceInset(engine, *cam, static_cast<int>(r.x * k), static_cast<int>(r.y * k),
                            static_cast<int>(r.w * k), static_cast<int>(r.h * k),
                            window_->Height());
    }
}

void Screens::Draw(engine::Engine& engine, Renderer& renderer, const std::vector<WorldText>& texts,
                   const std::vector<MapMark>& marks) {
    Impl& I = *impl_;
    if (!I.ready || !window_) return;
    LetGoBelowTakenInput(engine);
    UpdateCanvas();
    engine.screenWidth = window_->Width();
    engine.screenHeight = window_->Height();
    const float k = scale_;
    const std::vector<engine::SceneObject*> widgets = engine::Layout::DrawOrder(engine);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    {
        // The screens draw in drawable pixels, but SDL's backend sizes Dear
        // ImGui's display in window points. Where the two differ (a browser
        // on a screen of pixel ratio 2.625) everything past the points' size
        // would be clipped away and the rest drawn magnified: the display is
        // the drawable, and the pointer is moved into its pixels.
        ImGuiIO& io = ImGui::GetIO();
        const float ratio = PixelRatio();
        io.DisplaySize =
            ImVec2(static_cast<float>(window_->Width()), static_cast<float>(window_->Height()));
        io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
        if (io.MousePos.x > -FLT_MAX && io.MousePos.y > -FLT_MAX)
            io.MousePos = ImVec2(io.MousePos.x * ratio, io.MousePos.y * ratio);
    }
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImVec2 mouse = ImGui::GetIO().MousePos;

    // Texts standing in the world, under the screens.
    if (renderer.MainView().valid) {
        const float* m = renderer.MainView().viewProj;
        auto project = [&](engine::Vec3 p, ImVec2& out) {
            float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
            float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
            float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
            if (w <= 0.05f) return false;
            out = {(x / w * 0.5f + 0.5f) * static_cast<float>(window_->Width()),
                   (0.5f - y / w * 0.5f) * static_cast<float>(window_->Height())};
            return true;
        };
        for (const WorldText& t : texts) {
            ImVec2 a, b;
            if (t.text.empty() || !project(t.position, a) ||
                !project(t.position + engine::Vec3{0, t.height, 0}, b))
                continue;
            float px = std::clamp(std::fabs(a.y - b.y), 4.0f, 400.0f);
            ImVec2 size = I.bold->CalcTextSizeA(px, FLT_MAX, 0.0f, t.text.c_str());
            dl->AddText(I.bold, px, ImVec2(a.x - size.x * 0.5f, a.y - size.y * 0.5f), Col(t.color),
                        t.text.c_str());
        }
    }

    auto toWin = [&](const engine::CanvasRect& r) {
        return std::pair{ImVec2(r.x * k, r.y * k), ImVec2((r.x + r.w) * k, (r.y + r.h) * k)};
    };
    // A text centred in a..b. One line that is too wide shrinks to fit (to
    // no less than 60%) and wraps only what is still too wide; with `wrap`
    // (a text rather than a caption) it wraps at its own size first when the
    // rect has the height for it. An outline keeps it legible over the road
    // and sky.
    auto text = [&](ImFont* f, float px, const std::string& s, ImVec2 a, ImVec2 b, ImU32 col,
                    bool outline = false, bool wrapFirst = false) {
        if (s.empty() || px <= 0.5f) return;
        const float room = std::max(b.x - a.x, px);
        if (s.find('\n') == std::string::npos) {
            const float w = f->CalcTextSizeA(px, FLT_MAX, 0.0f, s.c_str()).x;
            const bool wraps =
                wrapFirst && f->CalcTextSizeA(px, FLT_MAX, room, s.c_str()).y <= b.y - a.y;
            if (w > room && !wraps) px = std::max(px * room / w, px * 0.6f);
        }
        const float wrap = room;
        auto draw = [&](const char* from, const char* to, ImVec2 at) {
            if (outline) {
                const float o = std::max(1.0f, px * 0.05f);
                const ImU32 ink = Col(theme::kInk, 0.85f);
                for (ImVec2 d :
                     {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o), ImVec2(o, o)})
                    dl->AddText(f, px, ImVec2(at.x + d.x, at.y + d.y), ink, from, to, wrap);
            }
            dl->AddText(f, px, at, col, from, to, wrap);
        };
        // Each line centred on its own, those broken by hand and those the
        // room wraps alike, as a caption or a paragraph of help reads.
        std::vector<std::pair<const char*, const char*>> lines;
        const char* end = s.c_str() + s.size();
        const float scale = px / f->FontSize;
        for (const char* p = s.c_str();;) {
            const char* stop = std::find(p, end, '\n');
            for (const char* q = p;;) {
                const char* cut = q < stop ? f->CalcWordWrapPositionA(scale, q, stop, wrap) : stop;
                if (cut <= q && q < stop) cut = q + 1;  // a word wider than the room
                const char* last = cut;
                while (last > q && last[-1] == ' ') --last;  // the break's spaces
                lines.emplace_back(q, last);
                q = cut;
                while (q < stop && *q == ' ') ++q;
                if (q >= stop) break;
            }
            if (stop == end) break;
            p = stop + 1;
        }
        const float lineHeight = f->CalcTextSizeA(px, FLT_MAX, 0.0f, "X").y;
        float y = (a.y + b.y - lineHeight * static_cast<float>(lines.size())) * 0.5f;
        for (const auto& [from, to] : lines) {
            const float w = f->CalcTextSizeA(px, FLT_MAX, 0.0f, from, to).x;
            if (to > from) draw(from, to, ImVec2((a.x + b.x - w) * 0.5f, y));
            y += lineHeight;
        }
    };

    // The panel a widget belongs to fades and slides in as one: a modal
    // screen as a whole, else each top-level child of its screen.
    auto panelOf = [](const engine::SceneObject* o) {
        const engine::SceneObject* child = o;
        for (const engine::SceneObject* p = o; p; p = p->Parent()) {
            if (const auto* screen = p->Get<engine::Screen>())
                return screen->sortOrder >= 10 ? p : child;
            child = p;
        }
        return child;
    };
    // The clock of a fade: the window's own, or the game's frames when they
    // run faster than it (a script that draws one frame in many), so a
    // picture taken at a script's end shows the panel settled.
    const double now = ImGui::GetTime();
    const uint64_t frame = engine.FrameCount();
    std::unordered_set<const engine::SceneObject*> drawnPanels;
    auto appear = [&](const engine::SceneObject* panel) {
        drawnPanels.insert(panel);
        const auto it = I.shownAt.try_emplace(panel, Impl::Shown{now, frame}).first;
        const double frames = static_cast<double>(frame - it->second.frame) / 60.0;
        const double seconds = std::max(now - it->second.time, frames);
        return std::clamp(static_cast<float>(seconds / theme::kPanelInSeconds), 0.0f, 1.0f);
    };

    for (engine::SceneObject* o : widgets) {
        const engine::CanvasRect full = engine::Layout::RectOf(*o, canvas_);
        const engine::CanvasRect vis = engine::Layout::VisibleRectOf(*o, canvas_);
        if (vis.w <= 0 || vis.h <= 0) continue;
        auto [a, b] = toWin(full);
        auto [ca, cb] = toWin(vis);
        const float shown = appear(panelOf(o));
        const int firstVertex = dl->VtxBuffer.Size;
        dl->PushClipRect(ca, cb, true);
        const bool hovered = mouse.x >= ca.x && mouse.x < cb.x && mouse.y >= ca.y && mouse.y < cb.y;
        const float round = std::min(8.0f * k, (b.y - a.y) * 0.3f);

        auto* button = o->Get<engine::Button>();
        auto* picture = o->Get<engine::Picture>();
        auto* slider = o->Get<engine::Slider>();
        const bool inset = o->Get<engine::Camera>() != nullptr;
        const bool down =
            button && std::any_of(I.presses.begin(), I.presses.end(),
                                  [o](const auto& p) { return p.second.pressed.Get() == o; });
        // What the widget's own text sits on, if it fills its rect.
        std::optional<engine::Color> fill;
        std::string_view icon;
        if (picture) {
            std::string_view sprite = picture->sprite;
            if (sprite.starts_with("button_")) icon = sprite.substr(7);
            if (sprite.starts_with("icon_")) icon = sprite.substr(5);
        }
        if (picture && inset) {
            if (const View* map = renderer.InsetView(*o->Get<engine::Camera>()); map && map->map)
                DrawMapMarks(dl, I.bold, *map, marks, ca, cb, k);
            dl->AddRect(a, b, Col(LookOf(*picture)), 0.0f, 0, std::max(2.0f, 3.0f * k));
        } else if (picture && picture->sprite.starts_with("adart_")) {
            DrawAdArt(dl, a, b, std::string_view(picture->sprite).substr(6), picture->color);
        } else if (picture && picture->sprite.starts_with("art_")) {
            DrawMenuArt(dl, I.title ? I.title : I.bold, a, b,
                        std::string_view(picture->sprite).substr(4), picture->color);
        } else if (picture && picture->sprite.starts_with("speedometer")) {
            // "speedometer_<top km/h>"; a name without a number reads as 120.
            const std::string_view range = std::string_view(picture->sprite).substr(11);
            int top = 0;
            if (range.size() > 1)
                std::from_chars(range.data() + 1, range.data() + range.size(), top);
            if (top <= 0) top = 120;
            DrawDial(dl, I.title, a, b, picture->fillAmount, std::clamp(top, 20, 400));
        } else if (picture && picture->sprite.starts_with("icon_")) {
            // An icon alone, at the left of its caption.
        } else if (picture) {
            const float share = std::clamp(picture->fillAmount, 0.0f, 1.0f);
            const ImVec2 end(a.x + (b.x - a.x) * share, b.y);
            engine::Color c = LookOf(*picture);
            if (button) c = button->interactable ? ButtonFill(c, hovered, down) : theme::kDisabled;
            if (share > 0.0f) dl->AddRectFilled(a, end, Col(c), button ? round : 0.0f);
            if (!slider && share >= 1.0f) fill = c;
        }
        if (button) {
            if (!picture) {
                const engine::Color c = !button->interactable
                                            ? theme::kDisabled
                                            : ButtonFill(theme::kSwitch, hovered, down);
                dl->AddRectFilled(a, b, Col(c), round);
                fill = c;
            }
            const bool lightFill = fill && theme::TextFor(*fill) == theme::kInk;
            dl->AddRect(a, b, lightFill ? Col(theme::kInk, 0.55f) : Col(theme::kPaper, 0.28f),
                        round, 0, std::max(1.0f, 2.0f * k));
        }
        if (slider) {
            auto* s = slider;
            const float span = s->maxValue - s->minValue;
            const float t =
                span != 0.0f ? std::clamp((s->Value() - s->minValue) / span, 0.0f, 1.0f) : 0.0f;
            const float w = b.x - a.x, h = b.y - a.y;
            if (h >= w * 0.8f) {
                // A pedal: it fills from the bottom as it is pressed down.
                dl->AddRectFilled(a, b, Col({0.16f, 0.17f, 0.2f, 0.9f}), round);
                dl->AddRectFilled(ImVec2(a.x, b.y - h * t), b, Col(theme::kAccent, 0.9f), round);
                for (int i = 1; i <= 3; ++i) {  // the treads
                    const float y = a.y + h * static_cast<float>(i) * 0.25f;
                    dl->AddLine(ImVec2(a.x + w * 0.2f, y), ImVec2(b.x - w * 0.2f, y),
                                Col({0, 0, 0, 0.35f}), std::max(1.0f, 3.0f * k));
                }
                dl->AddRect(a, b, Col({0, 0, 0, 0.45f}), round, 0, std::max(1.0f, 2.0f * k));
            } else {
                const float mid = (a.y + b.y) * 0.5f, th = std::max(h * 0.18f, 3.0f);
                dl->AddRectFilled(ImVec2(a.x, mid - th), ImVec2(b.x, mid + th),
                                  Col({0.1f, 0.1f, 0.12f, 0.8f}), th);
                const float knobX = a.x + w * t;
                // A range through zero (the steering bar) fills out from its centre.
                const bool centred = s->minValue < 0.0f && s->maxValue > 0.0f;
                const float fromX = centred ? a.x + w * (-s->minValue / span) : a.x;
                dl->AddRectFilled(ImVec2(std::min(fromX, knobX), mid - th),
                                  ImVec2(std::max(fromX, knobX), mid + th),
                                  Col(theme::kAccent, 0.95f), th);
                if (centred) {
                    // A slim marker, so the caption across the bar stays readable.
                    const float half = std::max(3.0f * k, 2.0f), tall = th * 1.5f;
                    dl->AddRectFilled(ImVec2(knobX - half, mid - tall),
                                      ImVec2(knobX + half, mid + tall), Col(theme::kPaper), half);
                    dl->AddRect(ImVec2(knobX - half, mid - tall), ImVec2(knobX + half, mid + tall),
                                Col({0, 0, 0, 0.5f}), half, 0, std::max(1.0f, 1.5f * k));
                } else {
                    dl->AddCircleFilled(ImVec2(knobX, mid), std::max(std::min(h, w) * 0.16f, 5.0f),
                                        Col(theme::kPaper));
                }
            }
        }
        if (auto* d = o->Get<engine::Dropdown>()) {
            dl->AddRectFilled(a, b, Col({0.12f, 0.13f, 0.16f, 0.92f}), round);
            dl->AddRect(a, b, Col({0.8f, 0.8f, 0.85f, 0.8f}), round, 0, std::max(1.0f, 2.0f * k));
            const int v = d->Value();
            std::string shownText = v >= 0 && static_cast<size_t>(v) < d->options.size()
                                        ? d->options[static_cast<size_t>(v)]
                                        : std::string();
            const float h = b.y - a.y;
            text(I.font, h * 0.5f, shownText, a, ImVec2(b.x - h * 0.5f, b.y), Col(theme::kPaper));
            // The arrow that says it opens, drawn: the fonts' loaded ranges
            // have no such glyph.
            const ImVec2 c(b.x - h * 0.5f, (a.y + b.y) * 0.5f);
            const float r = h * 0.16f;
            dl->AddTriangleFilled(ImVec2(c.x - r, c.y - r * 0.6f), ImVec2(c.x + r, c.y - r * 0.6f),
                                  ImVec2(c.x, c.y + r * 0.6f), Col(theme::kPaper));
        }
        if (auto* tf = o->Get<engine::TextField>()) {
            dl->AddRectFilled(a, b, Col({0.96f, 0.96f, 0.96f, 0.95f}), round);
            if (I.editing.Get() != tf)
                text(I.font, (b.y - a.y) * 0.5f, tf->text, a, b, Col(theme::kInk));
        }
        // The icon: alone and centred on a square button, else at the left
        // of the caption, which takes the rest of the width.
        ImVec2 textFrom = a;
        auto* l = o->Get<engine::Label>();
        if (!icon.empty()) {
            const float h = b.y - a.y, w = b.x - a.x;
            const engine::Color ink = fill ? theme::TextFor(*fill) : theme::kPaper;
            // A square button with a word shows the icon over the word.
            const bool square = w < h * 1.5f;
            const bool alone = !l || l->text.size() <= 2;
            const bool stacked = square && !alone;
            const float side = alone ? h * 0.72f : stacked ? h * 0.5f : h * 0.62f;
            const ImVec2 c = alone     ? ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f)
                             : stacked ? ImVec2((a.x + b.x) * 0.5f, a.y + h * 0.38f)
                                       : ImVec2(a.x + h * 0.5f, (a.y + b.y) * 0.5f);
            const ImVec2 ia(c.x - side * 0.5f, c.y - side * 0.5f),
                ib(c.x + side * 0.5f, c.y + side * 0.5f);
            if (!fill)
                DrawIcon(dl, icon, ImVec2(ia.x + 2, ia.y + 2), ImVec2(ib.x + 2, ib.y + 2),
                         Col(theme::kInk, 0.7f));
            DrawIcon(dl, icon, ia, ib, Col(ink));
            if (alone && button)
                l = nullptr;  // the icon says it
            else if (stacked)
                textFrom.y = a.y + h * 0.62f;
            else
                textFrom.x = a.x + h * 0.92f;
        }
        if (l) {
            const int size = std::clamp(l->fontSize, 1, 400);
            const float px = static_cast<float>(size) * k;
            ImFont* f = size >= theme::kTitleSize ? I.title : button ? I.bold : I.font;
            // A label left at plain white takes the theme's text for its fill.
            const engine::Color c =
                l->color == engine::Color{} && fill ? theme::TextFor(*fill) : l->color;
            // Light text with nothing of its own under it gets an outline;
            // dark text stands on light cards by design.
            text(f, px, l->text, textFrom, b, Col(c), !fill && theme::TextFor(c) == theme::kInk,
                 !button);
        }
        dl->PopClipRect();
        if (shown < 1.0f) {
            // Ease out: most of the way in at once, settling at the end.
            const float e = 1.0f - (1.0f - shown) * (1.0f - shown);
            const float lift = (1.0f - e) * theme::kPanelSlide * k;
            for (int v = firstVertex; v < dl->VtxBuffer.Size; ++v) {
                ImDrawVert& vert = dl->VtxBuffer[v];
                vert.pos.y += lift;
                const auto alpha = static_cast<float>((vert.col >> IM_COL32_A_SHIFT) & 0xFF);
                vert.col = (vert.col & ~IM_COL32_A_MASK) |
                           (static_cast<ImU32>(alpha * e + 0.5f) << IM_COL32_A_SHIFT);
            }
        }
    }
    for (auto it = I.shownAt.begin(); it != I.shownAt.end();)
        it = drawnPanels.count(it->first) ? std::next(it) : I.shownAt.erase(it);

    // Typing into a text field: Dear ImGui edits a copy over the field's rect.
    if (engine::TextField* tf = I.editing.Get(); tf && tf->IsActive()) {
        const engine::CanvasRect r = engine::Layout::RectOf(tf->Object(), canvas_);
        ImGui::SetNextWindowPos(ImVec2(r.x * k, r.y * k));
        ImGui::SetNextWindowSize(ImVec2(r.w * k, r.h * k));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("##typing", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoSavedSettings);
        ImGui::SetWindowFontScale(std::max(r.h * k * 0.5f / kFontPixels, 0.2f));
        ImGui::SetNextItemWidth(r.w * k);
        if (I.focusEdit) ImGui::SetKeyboardFocusHere();
        I.focusEdit = false;
        SDL_Rect ime{static_cast<int>(r.x * k), static_cast<int>(r.y * k),
                     static_cast<int>(r.w * k), static_cast<int>(r.h * k)};
        SDL_SetTextInputRect(&ime);
        if (ImGui::InputText("##field", I.editBuffer, sizeof I.editBuffer,
                             ImGuiInputTextFlags_EnterReturnsTrue)) {
            tf->Type(I.editBuffer);
            I.editing = {};
            SDL_StopTextInput();
        }
        ImGui::End();
        ImGui::PopStyleVar();
    } else if (I.editing) {
        I.editing = {};
        SDL_StopTextInput();
    }

    // An open drop-down lists its choices under itself.
    if (engine::Dropdown* d = I.choosing.Get(); d && d->IsActive()) {
        const engine::CanvasRect r = engine::Layout::RectOf(d->Object(), canvas_);
        ImGui::SetNextWindowPos(ImVec2(r.x * k, (r.y + r.h) * k));
        ImGui::SetNextWindowSize(ImVec2(r.w * k, 0));
        ImGui::Begin("##choices", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::SetWindowFontScale(std::max(r.h * k * 0.45f / kFontPixels, 0.2f));
        for (size_t i = 0; i < d->options.size(); ++i) {
            if (ImGui::Selectable(d->options[i].c_str(), static_cast<int>(i) == d->Value())) {
                d->SetValue(static_cast<int>(i));
                I.choosing = {};
            }
        }
        ImGui::End();
    } else {
        I.choosing = {};
    }

    ImGui::Render();
    glViewport(0, 0, window_->Width(), window_->Height());
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace window
