#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

// A small view's camera: the scene puts it on a widget with no place in
// the world, so it is made from the main view. A square widget is a map
// straight down over what the eye looks at, a wide one a mirror looking
// back from just above the eye.
glm::mat4 Renderer::Impl::InsetViewProj(const Inset& v) const {
    glm::vec3 f = v.placed ? v.fromForward : forward;
    f.y = 0;
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0, 0, 1);
    const float aspect = static_cast<float>(v.w) / static_cast<float>(v.h);
    if (v.map) {
        // Over a placed map's object, a little ahead, so more of the road
        // to come shows than of the road behind.
        glm::vec3 focus = v.placed ? v.from + f * 25.0f : eye + f * 10.0f;
        focus.y = 0;
        const float half = std::tan(glm::radians(std::clamp(v.lens, 5.0f, 120.0f))) * 120.0f;
        glm::mat4 proj = glm::orthoLH_NO(-half * aspect, half * aspect, -half, half, 1.0f, 400.0f);
        return proj * glm::lookAtLH(focus + glm::vec3(0, 200, 0), focus, f);
    }
    if (v.placed) {
        // From the mirror's housing along its own axis: back down its
        // side of the rig, and a little outward.
        glm::vec3 d = glm::length(v.fromForward) > 1e-4f ? glm::normalize(v.fromForward)
                                                         : glm::vec3(0, 0, -1);
        glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(32.0f), aspect, 0.2f, FarPlane(600.0f));
        return proj * glm::lookAtLH(v.from, v.from + d, glm::vec3(0, 1, 0));
    }
    const glm::vec3 from = eye + f * 10.0f + glm::vec3(0, -1.0f, 0);
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(35.0f), aspect, 0.3f, FarPlane(600.0f));
    return proj * glm::lookAtLH(from, from - f, glm::vec3(0, 1, 0));
}

void Renderer::Impl::DrawInsetPicture(engine::Engine& e, Inset& v) {
    glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
    glViewport(0, 0, v.w, v.h);
    glClearColor(lighting.sky.r, lighting.sky.g, lighting.sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    v.viewProj = InsetViewProj(v);
    Scene(e, v.viewProj, v.placed ? v.from : eye, false, v.map);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    v.drawn = frame;
    v.drawnTime = now;
}

// After the frame (every kSoftwareInsetEvery-th on a software rasteriser),
// one of the small views shown in it (the longest out
// of date, once it is kInsetInterval frames old) is drawn again for the
// frames to come: a map or mirror a frame or two old looks the same, and
// a picture drawn after the window's is done by the time the next frame
// shows it (showing one still being drawn would wait for the whole frame).
void Renderer::Impl::DrawDueInset(engine::Engine& e) {
    if (software && frame % kSoftwareInsetEvery != 0) return;
    Inset* due = nullptr;
    for (Inset& v : insets)
        if (v.fbo != 0 && v.wanted == frame && frame - v.drawn >= kInsetInterval &&
            (!due || v.drawn < due->drawn))
            due = &v;
    if (due) DrawInsetPicture(e, *due);
}

// The picture as a rectangle of the window, x/y from its bottom-left.
void Renderer::Impl::ShowInset(const Inset& v, int x, int y, bool under) {
    glViewport(x, y, v.w, v.h);
    if (under) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glUseProgram(quad);
    glUniform1f(glGetUniformLocation(quad, "uFlip"), v.map ? 0.0f : 1.0f);
    glUniform1f(glGetUniformLocation(quad, "uDepth"), under ? -1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, v.color);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++stats->drawCalls;
}

void Renderer::Impl::MakeInset(Inset& v) {
    glGenTextures(1, &v.color);
    glBindTexture(GL_TEXTURE_2D, v.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, v.w, v.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &v.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, v.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, v.w, v.h);
    glGenFramebuffers(1, &v.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, v.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        engine::Log("window: a small view cannot have its own picture");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
void Renderer::Impl::FreeInsets() {
    for (Inset& v : insets) {
        glDeleteFramebuffers(1, &v.fbo);
        glDeleteRenderbuffers(1, &v.depth);
        glDeleteTextures(1, &v.color);
    }
    insets.clear();
}

}  // namespace window
