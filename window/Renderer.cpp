#include "window/Renderer.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/edge_smoothing.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/view_scale.h"
#include "window/render/RendererImpl.h"
#include "window/render/Shaders.h"

namespace window {

using namespace render;

namespace {

bool OnScreenWidget(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->Parent())
        if (p->Get<engine::RectLayout>() || p->Get<engine::Screen>()) return true;
    return false;
}

}  // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }
Renderer::~Renderer() = default;

bool Renderer::Init() {
    Impl& I = *impl_;
    I.depth = Program(ShaderSource(shaders::depth_vert), ShaderSource(shaders::depth_frag));
    I.flat = Program(ShaderSource(shaders::flat_vert), ShaderSource(shaders::flat_frag));
    I.quad = Program(ShaderSource(shaders::quad_vert), ShaderSource(shaders::quad_frag));
    I.sky = Program(ShaderSource(shaders::sky_vert), ShaderSource(shaders::sky_frag));
    I.fxaa = Program(ShaderSource(shaders::quad_vert), ShaderSource(shaders::fxaa_frag));
    // The main view's usual kinds are made now, so that a context that
    // cannot compile them says so at once.
    if (!I.Lit(true, 0) || !I.Lit(false, 0) || !I.depth || !I.flat || !I.quad) return false;
    for (GLuint p : {I.quad, I.fxaa}) {
        if (!p) continue;
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uPicture"), 0);
    }
    glUseProgram(0);
    // Edge smoothing costs a software rasteriser about a third of its frame,
    // so there it waits to be asked for; a graphics card does it by default.
    I.software = SoftwareRenderer();
    engine::SetAntiAliasingByDefault(!I.software);
    // There the 3D view's pixels cost, so the player may draw it smaller. It
    // starts so on SwiftShader (a browser's software WebGL). Mesa's llvmpipe
    // waits for the whole view to be drawn before it can lay the smaller
    // picture over the window, which costs more than the pixels saved.
    const bool swiftShader = GlRendererName().find("SwiftShader") != std::string::npos;
    engine::OfferViewScale(I.software, swiftShader ? kSoftwareViewScale : 100);
    I.flushWhileDrawing = I.software && !swiftShader;
    I.paced = swiftShader;

    glGenVertexArrays(1, &I.flatVao);
    glGenBuffers(1, &I.flatVbo);
    glBindVertexArray(I.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenVertexArrays(1, &I.quadVao);
    glBindVertexArray(0);
    glGenBuffers(1, &I.instanceVbo);
    return true;
}

const engine::Camera* Renderer::ActiveCamera(const engine::Engine& engine) {
    const engine::Camera* best = nullptr;
    for (engine::Camera* c : engine.FindComponents<engine::Camera>()) {
        if (OnScreenWidget(c->Object())) continue;
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

// The frame: what is shown, its light, the sun's shadow, the view itself,
// then the edges smoothed. The small views placed before it (PlaceInset) are
// laid under the view; EndFrame draws their next pictures.
void Renderer::Draw(engine::Engine& engine, int width, int height) {
    Impl& I = *impl_;
    stats_ = {};
    ++I.frame;
    I.now = engine.Time();
    const engine::Camera* cam = ActiveCamera(engine);
    glm::vec3 eye(0, 10, -20), forward(0, -0.3f, 1), up(0, 1, 0);
    float fov = 60.0f;
    if (cam) {
        eye = G(cam->Object().Position());
        forward = G(cam->Object().Forward());
        up = G(cam->Object().Up());
        fov = std::clamp(cam->fieldOfView, 5.0f, 150.0f);
    }
    I.Collect(engine, eye);
    stats_.meshViews = I.meshViews;
    // Made for the first frame with meshes in it, so that the first pictures
    // (the splash) do not wait for them.
    if (!I.items.empty() && !I.surfaces) I.MakeSurfaces();
    I.Light(engine, eye);

    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (cam && cam->minHorizontalFieldOfView > 0.0f) {
        const float half =
            std::tan(glm::radians(std::min(cam->minHorizontalFieldOfView, 170.0f)) * 0.5f);
        fov =
            std::clamp(std::max(fov, glm::degrees(2.0f * std::atan(half / aspect))), 5.0f, 150.0f);
    }
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, 0.3f, I.FarPlane(2000.0f));
    glm::mat4 view = glm::lookAtLH(eye, eye + forward, up);
    glm::mat4 vp = proj * view;
    I.KeepLampsIn(vp);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    I.eye = eye;
    I.forward = forward;
    // A small view seen for the first time is drawn at once, and so is one
    // whose picture is old: frames drawn far apart (a scripted run drawing
    // every Nth step, a screenshot) show no old place. Else EndFrame keeps
    // them new.
    for (const Impl::Placed& p : I.placedInsets) {
        Impl::Inset& v = I.insets[p.inset];
        if (v.fbo == 0) I.MakeInset(v);
        const double age = I.now - v.drawnTime;
        if (v.drawn == 0 || age > kInsetMaxAge || age < 0.0) I.DrawInsetPicture(engine, v);
    }
    // The shadow follows the view: it covers the ground in front of the eye.
    if (!I.lighting.night) {
        glm::vec3 focus = eye + glm::normalize(forward) * render::kShadowAhead;
        focus.y = std::min(focus.y, eye.y);
        I.ShadowPass(focus);
    }

    const bool smooth = engine::AntiAliasingOn();
    // Until the player picks a scale, a paced window steps it by the frame
    // rate and says which it follows, so the settings mark the one in force.
    int percent = 0;
    const auto drawn = std::chrono::steady_clock::now();
    if (I.paced && !engine::ViewScaleChosen()) {
        percent =
            I.pace.Percent(std::chrono::duration<double, std::milli>(drawn - I.lastDraw).count(),
                           kSoftwareViewScale);
        engine::FollowViewScale(percent);
    } else {
        percent = engine::ViewScalePercent();
    }
    I.lastDraw = drawn;
    I.BeginMainView(width, height, smooth, percent);
    glClearColor(I.lighting.sky.r, I.lighting.sky.g, I.lighting.sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::memcpy(mainView_.viewProj, glm::value_ptr(vp), sizeof mainView_.viewProj);
    mainView_.eye = {eye.x, eye.y, eye.z};
    mainView_.valid = true;
    // Drawn straight into the window, the view goes round the small views
    // laid first: their pixels are not shaded twice, and nothing after the
    // view samples a picture, which on a software rasteriser would wait for
    // the whole view to be drawn. Its parts are sent to be drawn as they
    // are made there, so the view is drawn while the rest of the frame is
    // made.
    const bool under = !I.post.inUse;
    if (under) ShowPlacedInsets(width, height, true);
    I.flushEvery = I.flushWhileDrawing ? kFlushTriangles : 0;
    I.Scene(engine, vp, eye, true);
    I.flushEvery = 0;
    I.EndMainView(width, height, smooth);
    if (I.flushWhileDrawing) glFlush();
    if (!under) ShowPlacedInsets(width, height, false);
}

void Renderer::ShowPlacedInsets(int width, int height, bool under) {
    Impl& I = *impl_;
    if (insetViews_.size() > 32) insetViews_.clear();  // widgets of scenes long gone
    for (const Impl::Placed& p : I.placedInsets) {
        Impl::Inset& v = I.insets[p.inset];
        v.wanted = I.frame;
        I.ShowInset(v, p.x, p.y, under);
        View& shown = insetViews_[p.camera];
        std::memcpy(shown.viewProj, glm::value_ptr(v.viewProj), sizeof shown.viewProj);
        shown.eye = {v.from.x, v.from.y, v.from.z};
        shown.valid = true;
        shown.map = v.map;
        shown.frame = I.frame;
    }
    I.placedInsets.clear();
    glViewport(0, 0, width, height);
}

void Renderer::PlaceInset(engine::Engine& engine, const engine::Camera& camera, int x, int y, int w,
                          int h, int windowHeight) {
    Impl& I = *impl_;
    if (w <= 0 || h <= 0) return;
    // A camera that sees from a place of its own (each mirror, the map) has
    // its own picture; widgets of one size and lens showing cameras with no
    // such place share one.
    const bool map = h * 4 >= w * 3;
    const float lens = map ? camera.fieldOfView : 0.0f;
    const engine::SceneObject* from =
        camera.lookFrom && engine.IsAlive(camera.lookFromId) ? camera.lookFrom : nullptr;
    const uint64_t key = from ? camera.Object().Id() : 0;
    size_t at = I.insets.size();
    for (size_t i = 0; i < I.insets.size(); ++i) {
        const Impl::Inset& v = I.insets[i];
        if (v.map == map && v.w == w && v.h == h && v.lens == lens && v.camera == key) at = i;
    }
    if (at == I.insets.size()) {
        if (I.insets.size() >= 8) {  // widgets of scenes long gone
            I.FreeInsets();
            I.placedInsets.clear();
            at = 0;
        }
        I.insets.push_back({});
        Impl::Inset& v = I.insets.back();
        v.map = map;
        v.w = w;
        v.h = h;
        v.lens = lens;
        v.camera = key;
    }
    Impl::Inset& inset = I.insets[at];
    inset.placed = from != nullptr;
    if (from) {
        inset.from = G(from->Position());
        inset.fromForward = G(from->Forward());
    }
    I.placedInsets.push_back({at, x, windowHeight - y - h, camera.Object().Id()});
}

const View* Renderer::InsetView(const engine::Camera& camera) const {
    auto it = insetViews_.find(camera.Object().Id());
    if (it == insetViews_.end() || it->second.frame != impl_->frame) return nullptr;
    return &it->second;
}

void Renderer::EndFrame(engine::Engine& engine) {
    Impl& I = *impl_;
    if (!mainView_.valid) return;
    I.DrawDueInset(engine);
}

}  // namespace window
