#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/log.h"
#include "engine/view_scale.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

namespace render {

int FramePace::Percent(double frameMs, int start) {
    if (percent_ == 0) percent_ = start;
    // A pause, a load or a step of the clock says nothing of the drawing.
    if (frameMs > 0.0 && frameMs < 1000.0) recent_.push_back(frameMs);
    if (static_cast<int>(recent_.size()) < kPaceFrames) return percent_;
    std::nth_element(recent_.begin(), recent_.begin() + kPaceFrames / 2, recent_.end());
    const double median = recent_[kPaceFrames / 2];
    recent_.clear();
    // kViewScales runs from full to smallest.
    const int* at =
        std::find(std::begin(engine::kViewScales), std::end(engine::kViewScales), percent_);
    if (at == std::end(engine::kViewScales)) return percent_ = start;
    if (median > kSlowFrameMs && at + 1 != std::end(engine::kViewScales))
        percent_ = *(at + 1);
    else if (median < kFastFrameMs && percent_ < start && at != std::begin(engine::kViewScales))
        percent_ = *(at - 1);
    return percent_;
}

}  // namespace render

void Renderer::Impl::FreeTarget() {
    glDeleteFramebuffers(1, &post.fbo);
    glDeleteRenderbuffers(1, &post.depth);
    glDeleteTextures(1, &post.color);
    post = {};
}

// The main view is drawn into a picture of its own when its edges are
// smoothed or it is drawn at less than the window's resolution; EndMainView
// then lays that picture over the window, through FXAA at full resolution,
// filtered up otherwise.
void Renderer::Impl::BeginMainView(int width, int height, bool smooth, int percent) {
    const int w = std::max(1, static_cast<int>(std::lround(width * percent / 100.0)));
    const int h = std::max(1, static_cast<int>(std::lround(height * percent / 100.0)));
    post.inUse = smooth || w != width || h != height;
    if (post.inUse && (post.w != w || post.h != h)) {
        FreeTarget();
        post.inUse = true;
        post.w = w;
        post.h = h;
        glGenTextures(1, &post.color);
        glBindTexture(GL_TEXTURE_2D, post.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &post.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, post.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &post.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, post.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, post.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, post.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            engine::Log("window: no picture of its own for the main view; drawn straight");
            FreeTarget();
            post.w = w;  // and not tried again at this size
            post.h = h;
        }
    }
    post.inUse = post.inUse && post.fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, post.inUse ? post.fbo : 0);
    if (post.inUse)
        glViewport(0, 0, w, h);
    else
        glViewport(0, 0, width, height);
}

void Renderer::Impl::EndMainView(int width, int height, bool smooth) {
    if (!post.inUse) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // FXAA reads the picture pixel for pixel, so it smooths only a picture of
    // the window's size; one drawn smaller is softened by its filtering up.
    const bool fullSize = post.w == width && post.h == height;
    const GLuint program = smooth && fullSize && fxaa ? fxaa : quad;
    glUseProgram(program);
    if (program == fxaa)
        glUniform2f(glGetUniformLocation(fxaa, "uTexel"), 1.0f / static_cast<float>(width),
                    1.0f / static_cast<float>(height));
    else
        glUniform1f(glGetUniformLocation(quad, "uFlip"), 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, post.color);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++stats->drawCalls;
}

}  // namespace window
