#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

namespace {

GLuint DepthTarget(GLuint texture, GLuint renderbuffer) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (texture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  renderbuffer);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);  // OpenGL ES has only the plural
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) return fbo;
    glDeleteFramebuffers(1, &fbo);
    return 0;
}

}  // namespace

// Made for the first frame with meshes in it, so that the first pictures
// (the splash) do not wait for it.
void Renderer::Impl::MakeShadowMap() {
    const int size = SoftwareRenderer() ? kShadowSizeSoftware : kShadowSize;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // OpenGL ES takes 24-bit depth only as unsigned integers.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 kGlEs ? GL_UNSIGNED_INT : GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFbo = DepthTarget(shadowTex, 0);
    if (!shadowFbo) engine::Log("window: no shadow map on this context");
    // Of the same size and format, so that a frame's map starts as a copy.
    GLuint depthBuffer = 0;
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    still.depth = depthBuffer;
    still.fbo = DepthTarget(0, depthBuffer);
    still.size = size;
    still.valid = false;
}

// Every caster's object as it was last frame: true when one drawn into the
// still shadow has moved or gone since, which would leave its shadow behind.
bool Renderer::Impl::WatchCasters() {
    bool keptMoved = false;
    for (const Item& it : items) {
        if (!it.castsShadow) continue;
        Caster& c = casters[it.object];
        if (c.seen == frame) continue;  // another part of the same object
        if (c.seen == 0 || c.model != it.model) {
            keptMoved = keptMoved || c.kept;
            c.model = it.model;
            c.stillSince = frame;
            c.kept = false;
        }
        c.seen = frame;
    }
    for (auto i = casters.begin(); i != casters.end();) {
        if (i->second.seen == frame) {
            ++i;
            continue;
        }
        keptMoved = keptMoved || i->second.kept;
        i = casters.erase(i);
    }
    return keptMoved;
}

// The casters drawn into the still shadow (kept) or the others, with the
// light's view in lighting.lightVP.
void Renderer::Impl::DrawShadowCasters(bool kept) {
    std::vector<char> casts(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        casts[i] = it.castsShadow;
        if (!it.castsShadow) continue;
        auto c = casters.find(it.object);
        it.castsShadow = (c != casters.end() && c->second.kept) == kept;
    }
    Batches(lighting.lightVP, true);
    const int before = stats->drawCalls;
    DrawBatches(false, false);
    stats->shadowDraws += stats->drawCalls - before;
    for (size_t i = 0; i < items.size(); ++i) items[i].castsShadow = casts[i] != 0;
}

// The sun's depth over a square that follows the view. Not drawn at night:
// the moon is too dim to cast a shadow worth its cost.
//
// What stands still (the scenery, parked things) is drawn into a map of its
// own, kept while the view stays within kShadowMargin of where it was drawn
// and nothing in it moves; each frame's map is a copy of it with the rig and
// the cars drawn over, so their shadows keep up with them. The map's square
// is snapped to whole texels of the light's view, so a new one does not
// shift the shadows' edges.
void Renderer::Impl::ShadowPass(glm::vec3 focus) {
    if (items.empty()) return;  // nothing to cast or to receive a shadow
    if (!shadowFbo) MakeShadowMap();
    if (!shadowFbo) return;
    const bool keptMoved = WatchCasters();
    const glm::vec3 dir = lighting.sunDir;
    const glm::vec3 up = std::fabs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 turn = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    const glm::vec3 at = glm::vec3(turn * glm::vec4(focus, 1.0f));

    // Things that have come to stand still since the map was drawn (the
    // first frames of a drive, a car parked since) are drawn each frame until
    // it is drawn again, at most every kShadowSettleFrames.
    int stillOutside = 0;
    if (still.valid && frame - still.drawn >= kShadowSettleFrames) {
        const std::array<glm::vec4, 6> planes = Planes(still.viewProj);
        for (const Item& it : items) {
            if (!it.castsShadow || it.near > kShadowReach) continue;
            const Caster& c = casters[it.object];
            if (!c.kept && frame - c.stillSince >= kShadowSettleFrames &&
                Inside(planes, it.centre, it.radius))
                ++stillOutside;
        }
    }
    const bool redraw = !still.valid || keptMoved || dir != still.sunDir ||
                        glm::length(glm::vec2(at) - still.centre) > kShadowMargin ||
                        stillOutside > 0;
    const float half = kShadowHalfExtent + kShadowMargin;
    if (redraw) {
        const float texel = 2.0f * half / static_cast<float>(still.size);
        const glm::vec2 centre = glm::round(glm::vec2(at) / texel) * texel;
        const glm::mat4 proj = glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half,
                                               centre.y + half, at.z - 150.0f, at.z + 150.0f);
        still.viewProj = proj * turn;
        still.centre = centre;
        still.sunDir = dir;
        still.valid = true;
        still.drawn = frame;
        const std::array<glm::vec4, 6> planes = Planes(still.viewProj);
        for (auto& [id, c] : casters) c.kept = false;
        for (const Item& it : items) {
            if (!it.castsShadow || it.near > kShadowReach) continue;
            Caster& c = casters[it.object];
            if (frame - c.stillSince >= kShadowSettleFrames && Inside(planes, it.centre, it.radius))
                c.kept = true;
        }
    }
    lighting.lightVP = still.viewProj;
    glUseProgram(depth);
    glUniformMatrix4fv(glGetUniformLocation(depth, "uLightVP"), 1, GL_FALSE,
                       glm::value_ptr(lighting.lightVP));
    if (redraw && still.fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, still.fbo);
        glViewport(0, 0, still.size, still.size);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawShadowCasters(true);
    }
    if (still.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, still.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
        glBlitFramebuffer(0, 0, still.size, still.size, 0, 0, still.size, still.size,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, still.size, still.size);
    } else {
        // No map to keep: every caster, every frame.
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, still.size, still.size);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (auto& [id, c] : casters) c.kept = false;
    }
    DrawShadowCasters(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace window
