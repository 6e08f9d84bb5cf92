#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

// Made for the first frame with meshes in it, so that the first pictures
// (the splash) do not wait for it.
void Renderer::Impl::MakeShadowMap() {
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // OpenGL ES takes 24-bit depth only as unsigned integers.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, kGlEs ? GL_UNSIGNED_INT : GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);  // OpenGL ES has only the plural
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) engine::Log("window: no shadow map on this context");
}

// The sun's depth over a square that follows the view. Not drawn at night:
// the moon is too dim to cast a shadow worth its cost.
void Renderer::Impl::ShadowPass(glm::vec3 focus) {
    if (items.empty()) return;  // nothing to cast or to receive a shadow
    if (!shadowFbo) MakeShadowMap();
    glm::vec3 dir = lighting.sunDir;
    glm::vec3 up = std::fabs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(focus - dir * 150.0f, focus, up);
    glm::mat4 proj = glm::orthoLH_NO(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent,
                                     kShadowHalfExtent, 1.0f, 300.0f);
    lighting.lightVP = proj * view;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth);
    glUniformMatrix4fv(glGetUniformLocation(depth, "uLightVP"), 1, GL_FALSE,
                       glm::value_ptr(lighting.lightVP));
    Batches(lighting.lightVP, true);
    const int before = stats->drawCalls;
    DrawBatches(false, false);
    stats->shadowDraws += stats->drawCalls - before;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace window
