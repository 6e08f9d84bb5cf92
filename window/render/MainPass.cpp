#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "window/render/RendererImpl.h"
#include "window/render/Shaders.h"

namespace window {

using namespace render;

// Compiled on first use: a view with a shadow and two lamps does not pay for
// eight. Null (logged) when the context cannot compile it.
Renderer::Impl::LitProgram* Renderer::Impl::Lit(bool shadow, int lamps) {
    LitProgram& p = litPrograms[{shadow, lamps}];
    if (!p.tried) {
        p.tried = true;
        const std::string defines = "#define SHADOW " + std::to_string(shadow ? 1 : 0) +
                                    "\n#define LAMPS " + std::to_string(lamps) +
                                    "\n#define SURFACE_LAYERS " + std::to_string(kSurfaceLayers) +
                                    "\n#define FACADE_LAYER " + std::to_string(kFacadeLayer) +
                                    "\n#define CONCRETE_LAYER " + std::to_string(kConcreteLayer) +
                                    "\n#define WATER_LAYER " + std::to_string(kWaterLayer) + "\n";
        p.id = Program(ShaderSource(shaders::lit_vert), ShaderSource(shaders::lit_frag, defines));
    }
    return p.id ? &p : nullptr;
}

GLint Renderer::Impl::U(const char* name) {
    auto it = lit->uniforms.find(name);
    if (it != lit->uniforms.end()) return it->second;
    GLint l = glGetUniformLocation(lit->id, name);
    lit->uniforms[name] = l;
    return l;
}

bool Renderer::Impl::UseLit(const glm::mat4& viewProj, glm::vec3 eye, bool shadowOn, int lamps) {
    const Lighting& L = lighting;
    lit = Lit(shadowOn, lamps);
    if (!lit) return false;
    glUseProgram(lit->id);
    glUniformMatrix4fv(U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(U("uLightVP"), 1, GL_FALSE, glm::value_ptr(L.lightVP));
    glUniform3fv(U("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(U("uSunDir"), 1, glm::value_ptr(L.sunDir));
    glUniform3fv(U("uSunColor"), 1, glm::value_ptr(L.sunColor));
    glUniform3fv(U("uAmbient"), 1, glm::value_ptr(L.ambient));
    glUniform3fv(U("uFogColor"), 1, glm::value_ptr(L.fogColor));
    glUniform1f(U("uFogDensity"), L.fogDensity);
    glUniform1f(U("uTime"), static_cast<float>(std::fmod(now, 10000.0)));
    glUniform1f(U("uNight"), L.night ? 1.0f : 0.0f);
    // Metres a pattern's tile covers, by layer.
    static const float kScale[kSurfaceLayers] = {1.0f / 4, 1.0f / 11, 1.0f / 7, 1.0f / 4,
                                                 1.0f / 3, 1.0f / 9,  1.0f / 8};
    glUniform1fv(U("uSurfaceScale"), kSurfaceLayers, kScale);
    glUniform1i(U("uShadow"), 0);
    glUniform1i(U("uSurfaces"), 1);
    if (lamps > 0) {
        glUniform3fv(U("uLightPos"), lamps, glm::value_ptr(L.lightPos[0]));
        glUniform3fv(U("uLightDir"), lamps, glm::value_ptr(L.lightDir[0]));
        glUniform3fv(U("uLightColor"), lamps, glm::value_ptr(L.lightColor[0]));
        glUniform2fv(U("uLightRangeSpot"), lamps, glm::value_ptr(L.lightRangeSpot[0]));
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaces);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    return true;
}

// After the opaque world, at the far end of the depth range, so only the
// pixels nothing covers pay for it: the sky's colour and the sun's or moon's
// disc, where the weather's light comes from.
void Renderer::Impl::DrawSky(const glm::mat4& viewProj) {
    if (!sky) return;
    const Lighting& L = lighting;
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky);
    const glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(glGetUniformLocation(sky, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(glGetUniformLocation(sky, "uSky"), 1, glm::value_ptr(L.sky));
    glUniform3fv(glGetUniformLocation(sky, "uToLight"), 1, glm::value_ptr(-L.sunDir));
    // The sun a warm white, the moon a pale cold grey and a little smaller;
    // behind rain clouds both are only a brighter patch.
    const bool clouded = L.fogDensity > 0.005f;
    glm::vec3 disc = L.night ? glm::vec3(0.82f, 0.86f, 0.95f) : glm::vec3(1.0f, 0.97f, 0.86f);
    if (clouded) disc = glm::mix(L.sky, disc, 0.25f);
    glUniform3fv(glGetUniformLocation(sky, "uDiscColor"), 1, glm::value_ptr(disc));
    glUniform1f(glGetUniformLocation(sky, "uDiscSize"),
                std::cos(glm::radians(L.night ? 1.4f : 1.8f)));
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    ++stats->drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void Renderer::Impl::DrawFlat(const std::vector<FlatVertex>& verts, GLenum mode,
                              const glm::mat4& viewProj, glm::vec3 eye) {
    if (verts.empty()) return;
    glUseProgram(flat);
    glUniformMatrix4fv(glGetUniformLocation(flat, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniform3fv(glGetUniformLocation(flat, "uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(glGetUniformLocation(flat, "uFogColor"), 1, glm::value_ptr(lighting.fogColor));
    glUniform1f(glGetUniformLocation(flat, "uFogDensity"), lighting.fogDensity);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(FlatVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
    glDisable(GL_BLEND);
    ++stats->drawCalls;
}

// The full view has everything; the small views (map, mirrors) leave out the
// shadow, the lamps and the weather, which they are too small to show.
void Renderer::Impl::Scene(engine::Engine& e, const glm::mat4& viewProj, glm::vec3 eye, bool extras,
                           bool map) {
    const bool shadowOn = extras && !lighting.night;
    const bool drawn = UseLit(viewProj, eye, shadowOn, extras ? lighting.lightCount : 0);
    if (drawn) {
        const bool mirror = !extras && !map;
        const float reach = map ? 0.0f : mirror ? kMirrorReach : 1.0f;
        const float sight = mirror ? kMirrorSight : std::numeric_limits<float>::max();
        Batches(viewProj, false, reach, map ? nullptr : &eye, sight);
        DrawBatches(true, false);
    }
    if (!map) DrawSky(viewProj);
    if (drawn) {
        glUseProgram(lit->id);
        DrawBatches(true, true);
    }
    flatVerts.clear();
    AddLines(e, 0.85f, !map, eye);
    DrawFlat(flatVerts, GL_TRIANGLES, viewProj, eye);
    flatVerts.clear();
    if (!extras) return;
    std::vector<FlatVertex> points, puffs;
    AddParticles(e, eye, points, puffs);
    // Puffs test the depth but do not write it: they overlap each other.
    glDepthMask(GL_FALSE);
    DrawFlat(puffs, GL_TRIANGLES, viewProj, eye);
    glDepthMask(GL_TRUE);
    DrawFlat(flatVerts, GL_LINES, viewProj, eye);
#ifndef __EMSCRIPTEN__
    glPointSize(3.0f);  // OpenGL ES sizes points in the shader alone (flat.vert)
#endif
    DrawFlat(points, GL_POINTS, viewProj, eye);
}

}  // namespace window
