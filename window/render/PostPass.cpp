#include "engine/log.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

void Renderer::Impl::FreeTarget() {
    glDeleteFramebuffers(1, &post.fbo);
    glDeleteRenderbuffers(1, &post.depth);
    glDeleteTextures(1, &post.color);
    post = {};
}

// With smoothing the main view is drawn into a picture of the window's size,
// which EndMainView then lays over the window through FXAA.
void Renderer::Impl::BeginMainView(int width, int height, bool smooth) {
    if (smooth && (post.w != width || post.h != height)) {
        FreeTarget();
        post.w = width;
        post.h = height;
        glGenTextures(1, &post.color);
        glBindTexture(GL_TEXTURE_2D, post.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &post.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, post.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &post.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, post.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, post.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, post.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            engine::Log("window: no picture to smooth the edges in; drawn without");
            FreeTarget();
            post.w = width;  // and not tried again at this size
            post.h = height;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, smooth && post.fbo ? post.fbo : 0);
    glViewport(0, 0, width, height);
}

void Renderer::Impl::EndMainView(int width, int height, bool smooth) {
    if (!smooth || !post.fbo || !fxaa) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(fxaa);
    glUniform2f(glGetUniformLocation(fxaa, "uTexel"), 1.0f / static_cast<float>(width),
                1.0f / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, post.color);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++stats->drawCalls;
}

}  // namespace window
