#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <tuple>

#include "engine/layout.h"
#include "window/Shapes.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

namespace {

glm::mat4 ModelOf(const engine::SceneObject& o, engine::Vec3 size) {
    engine::Quat q = o.Rotation();
    engine::Vec3 s = o.LocalScale();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), G(o.Position()));
    m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    return glm::scale(m, glm::vec3(size.x * s.x, size.y * s.y, size.z * s.z));
}

}  // namespace

namespace render {

float PackedKind(int surface, int layer, Glow glow) {
    return static_cast<float>(std::clamp(surface, 0, 1) + 2 * std::clamp(layer, 0, 15) +
                              32 * static_cast<int>(glow));
}

std::array<glm::vec4, 6> Planes(const glm::mat4& m) {
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    std::array<glm::vec4, 6> planes = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                                       row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    // Scaled to unit normals, so that a test is a dot product and a sum; one
    // of no direction (a degenerate view) rules nothing out.
    for (glm::vec4& p : planes) {
        const float n = glm::length(glm::vec3(p));
        p = n > 0.0f ? p / n : glm::vec4(0.0f);
    }
    return planes;
}

bool Inside(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace render

// What a mesh view draws but its place is worked out when the view is first
// seen and again only when its mesh, size or material changes: the mesh looked
// up by name, its look from the material's name, what it throws a shadow of.
// A frame's views number in the hundreds and their chunks in the thousands,
// so the per-frame work is kept to their places and their order.
const Renderer::Impl::ViewKind* Renderer::Impl::KindOf(engine::Engine& e,
                                                       const engine::MeshView& v) {
    ViewKind& k = kinds[&v];
    k.seen = frame;
    if (k.made && k.generation == e.Meshes().Generation() && k.mesh == v.mesh &&
        k.material == v.material.name && k.size == v.size)
        return k.gpu ? &k : nullptr;
    k = ViewKind{};
    k.seen = frame;
    k.made = true;
    k.mesh = v.mesh;
    k.material = v.material.name;
    k.size = v.size;
    k.generation = e.Meshes().Generation();
    k.data = e.Meshes().Find(v.mesh);
    k.drawSize = v.size;
    if (!k.data) {
        Shape s = GeneratedShape(v.mesh, k.drawSize);
        k.data = s.mesh;
        k.surface = s.surface == Surface::Road ? 1 : 0;
        k.castsShadow = s.castsShadow;
    } else {
        k.drawSize = {1, 1, 1};  // a library mesh is in metres already
    }
    if (!k.data) return nullptr;
    // Flat slabs (the ground, the roads) only receive shadows: leaving
    // them out of the shadow pass saves filling the whole map.
    const engine::Vec3 s = v.size;
    k.flatSlab = s.y < 0.1f * std::max(s.x, s.z) && std::max(s.x, s.z) > 30.0f;
    // The look depends on the drawn height only as far as a tall block is a
    // building: both are kept, the frame picks by its height.
    k.look[0] = LookOf(v.material.name, 0.0f);
    k.look[1] = LookOf(v.material.name, kBuildingHeight);
    // One-sided meshes are grouped by the way their faces look, so that a
    // view can leave out what it sees from behind (half of a town's walls
    // and windows): a software renderer pays for each triangle it is sent.
    k.gpu = Upload(*k.data, k.look[0].oneSided);
    return k.gpu ? &k : nullptr;
}

void Renderer::Impl::Collect(engine::Engine& e, glm::vec3 eye) {
    items.clear();
    meshViews = 0;
    for (engine::MeshView* v : e.FindComponents<engine::MeshView>()) {
        const engine::SceneObject& o = v->Object();
        const ViewKind* kind = KindOf(e, *v);
        if (!kind) continue;
        const GpuMesh* g = kind->gpu;
        const engine::Color c = v->material.color;
        glm::mat4 model = ModelOf(o, kind->drawSize);
        // A wheel whose turning is an animation clip (the race opponent's,
        // moved along its path) rolls by the clip's phase, in turns.
        if (auto* clip = o.Get<engine::Animation>(); clip && clip->clip == "wheel_spin")
            model = model * glm::rotate(glm::mat4(1.0f),
                                        std::fmod(clip->phase, 1.0f) * 2.0f * engine::kPi,
                                        glm::vec3(1, 0, 0));
        // A road slab lies flush with the ground: lift its look a hair so
        // that the two surfaces do not fight over the same depth.
        if (kind->surface == 1)
            model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.03f, 0)) * model;
        const float stretch =
            std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                      glm::length(glm::vec3(model[2]))});
        MaterialLook look = kind->look[glm::length(glm::vec3(model[1])) >= kBuildingHeight];
        if (kind->surface == 1) look.layer = kAsphaltLayer;
        const bool castsShadow = kind->castsShadow && c.a >= 0.999f && !kind->flatSlab &&
                                 kind->surface == 0 && look.glow == Glow::None && look.castsShadow;
        // Only a placing without turning or stretching keeps the chunks'
        // boxes and normals as they are, offset to where the view stands.
        const bool shifted = look.oneSided && glm::mat3(model) == glm::mat3(1.0f);
        for (const Chunk& ch : g->chunks)
            items.push_back({g,
                             ch.first,
                             ch.count,
                             model,
                             {c.r, c.g, c.b, c.a},
                             G(kind->drawSize),
                             kind->surface,
                             castsShadow,
                             glm::vec3(model * glm::vec4(ch.centre, 1.0f)),
                             ch.radius * stretch,
                             0.0f,
                             look.layer,
                             look.glow,
                             look.reach,
                             look.from,
                             o.Id(),
                             look.oneSided,
                             shifted ? &ch : nullptr,
                             glm::vec3(model[3])});
        ++meshViews;
    }
    // Views gone since are forgotten now and then, not looked for each frame.
    if (kinds.size() > 2 * static_cast<size_t>(meshViews) + 64)
        std::erase_if(kinds, [&](const auto& k) { return k.second.seen != frame; });
    // Opaque first, see-through after, so that blending sees what is behind.
    // The opaque ones nearest first: what lies behind them then fails the
    // depth test before it is shaded. Of things around the eye (the
    // ground, the road under the truck) the smaller goes first. The items
    // are big: their order is sorted, then they are moved once.
    order.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        it.near = std::max(glm::distance(it.centre, eye) - it.radius, 0.0f);
        order[i] = {it.color.a < 0.999f, it.near, it.radius, static_cast<uint32_t>(i)};
    }
    // The keys are small and end in the index: a plain sort keeps the
    // see-through ones in their order and ties as they were gathered.
    std::sort(order.begin(), order.end());
    sorted.clear();
    sorted.reserve(items.size());
    for (const OrderKey& k : order) sorted.push_back(items[k.index]);
    items.swap(sorted);
}

// Lamps whose reach lies wholly outside the view light nothing in it: every
// pixel would pay for them all the same.
void Renderer::Impl::KeepLampsIn(const glm::mat4& viewProj) {
    Lighting& L = lighting;
    const std::array<glm::vec4, 6> planes = Planes(viewProj);
    int kept = 0;
    for (int i = 0; i < L.lightCount; ++i) {
        if (!Inside(planes, L.lightPos[i], L.lightRangeSpot[i].x)) continue;
        L.lightPos[kept] = L.lightPos[i];
        L.lightDir[kept] = L.lightDir[i];
        L.lightColor[kept] = L.lightColor[i];
        L.lightRangeSpot[kept] = L.lightRangeSpot[i];
        ++kept;
    }
    L.lightCount = kept;
}

// Copies of one mesh part (the same mesh and chunk: wheels, lamps, posts,
// cars) go in one instanced draw whatever their tint, in the place of the
// nearest of them, so the depth order holds for the first of each. The
// see-through ones keep one draw each, in their order, for blending.
void Renderer::Impl::Batches(const glm::mat4& viewProj, bool shadowCasters, float reach,
                             const glm::vec3* eye, float sight) {
    const std::array<glm::vec4, 6> planes = Planes(viewProj);
    std::vector<std::vector<const Item*>> groups;
    std::vector<bool> seeThroughGroup;
    // Copies of one part drawn one-sided and two-sided go in draws of their own.
    std::map<std::tuple<const GpuMesh*, GLsizei, bool>, size_t> groupOf;
    // What lies wholly where the fog has left under a hundredth of its own
    // colour (a step or two of a channel, against the sky it fades into) is
    // not sent: by day that is the last sixth of the view's reach.
    const Lighting& L = lighting;
    const float hidden = std::min(sight, L.fogDensity > 0.0f && L.fogColor == L.sky
                                             ? kFogHidden / L.fogDensity
                                             : std::numeric_limits<float>::max());
    for (const Item& it : items) {
        if (it.near > hidden) continue;
        if (shadowCasters && !it.castsShadow) continue;  // zones, glass and the ground itself
        if (shadowCasters && it.near > kShadowReach) continue;
        if (it.reach > 0.0f && (reach <= 0.0f || it.near > it.reach * reach)) continue;
        if (it.from > 0.0f && reach > 0.0f && it.near < it.from * reach) continue;
        if (!Inside(planes, it.centre, it.radius)) continue;
        if (eye && it.facing && SeenFromBehind(*it.facing, *eye - it.shift)) continue;
        if (it.color.a < 0.999f) {
            groups.push_back({&it});
            seeThroughGroup.push_back(true);
            continue;
        }
        auto [at, added] = groupOf.try_emplace({it.mesh, it.first, it.oneSided}, groups.size());
        if (added) {
            groups.emplace_back();
            seeThroughGroup.push_back(false);
        }
        groups[at->second].push_back(&it);
    }
    // A big mesh (the ground, the roads, a grid cell of the scenery) is cut
    // into chunks, each seen or not on its own; the chunks of one mesh view
    // that are seen go in one draw, as runs of those that lie side by side
    // in its index buffer: a draw costs as much as a hundred-odd triangles
    // on a software renderer.
    struct Run {
        GLsizei first, count;
    };
    std::vector<std::vector<Run>> runs(groups.size());
    std::vector<bool> merged(groups.size(), false);
    std::map<const GpuMesh*, std::vector<size_t>> chunked;
    for (size_t g = 0; g < groups.size(); ++g) {
        runs[g] = {{groups[g].front()->first, groups[g].front()->count}};
        if (!seeThroughGroup[g] && groups[g].size() == 1 &&
            groups[g].front()->mesh->chunks.size() > 1)
            chunked[groups[g].front()->mesh].push_back(g);
    }
    const auto sameView = [](const Item& a, const Item& b) {
        return a.model == b.model && a.color == b.color && a.size == b.size &&
               a.surface == b.surface && a.layer == b.layer && a.glow == b.glow &&
               a.oneSided == b.oneSided;
    };
    for (auto& [mesh, seen] : chunked) {
        std::sort(seen.begin(), seen.end(), [&](size_t a, size_t b) {
            return groups[a].front()->first < groups[b].front()->first;
        });
        // Each view's chunks are drawn where the nearest of them would
        // have been (the lowest group, as the items go nearest first).
        std::vector<size_t> keeps;  // of the views met in this mesh
        for (size_t g : seen) {
            const Item& it = *groups[g].front();
            size_t* keep = nullptr;
            for (size_t& k : keeps)
                if (sameView(*groups[k].front(), it)) keep = &k;
            if (!keep) {
                keeps.push_back(g);
                continue;
            }
            std::vector<Run>& r = runs[*keep];
            if (r.back().first + r.back().count == it.first)
                r.back().count += it.count;
            else
                r.push_back({it.first, it.count});
            if (g < *keep) {
                runs[g].swap(r);
                merged[*keep] = true;
                *keep = g;
            } else {
                merged[g] = true;
            }
        }
    }
    instances.clear();
    batches.clear();
    rangeCounts.clear();
    rangeOffsets.clear();
    for (size_t g = 0; g < groups.size(); ++g) {
        if (merged[g]) continue;
        Batch b{groups[g].front(), static_cast<GLint>(instances.size()),
                static_cast<GLsizei>(groups[g].size()), seeThroughGroup[g]};
        b.ranges = rangeCounts.size();
        b.rangeCount = runs[g].size();
        for (const Run& r : runs[g]) {
            rangeCounts.push_back(r.count);
            rangeOffsets.push_back(
                reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * 4u));
            b.indices += r.count;
        }
        batches.push_back(b);
        for (const Item* it : groups[g]) {
            Instance in{};
            std::memcpy(in.model, glm::value_ptr(it->model), sizeof in.model);
            std::memcpy(in.color, glm::value_ptr(it->color), sizeof in.color);
            in.sizeKind[0] = it->size.x;
            in.sizeKind[1] = it->size.y;
            in.sizeKind[2] = it->size.z;
            in.sizeKind[3] = PackedKind(it->surface, it->layer, it->glow);
            instances.push_back(in);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);
}

void Renderer::Impl::DrawBatches(bool withMaterial, bool seeThrough) {
    bool blending = false;
    // The views look along +z of a left-handed world, so a triangle wound
    // to face the eye turns clockwise on the screen. The shadow keeps both
    // sides: its depth is what the sun sees of either.
    bool culling = false;
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (const Batch& b : batches) {
        if (b.seeThrough != seeThrough) continue;
        if (const bool cull = withMaterial && b.item->oneSided; cull != culling) {
            culling = cull;
            if (cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        if (b.seeThrough && withMaterial && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        glBindVertexArray(b.item->mesh->vao);
        const auto at = [&](size_t field) {
            return reinterpret_cast<void*>(static_cast<uintptr_t>(b.offset) * sizeof(Instance) +
                                           field);
        };
        const GLsizei stride = sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, model) + c * 4 * sizeof(float)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, sizeKind)));
        if (b.rangeCount == 1) {
            glDrawElementsInstanced(GL_TRIANGLES, rangeCounts[b.ranges], GL_UNSIGNED_INT,
                                    rangeOffsets[b.ranges], b.count);
        } else {
            // Runs of one copy's chunks (see Batches).
#ifdef __EMSCRIPTEN__
            for (size_t r = b.ranges; r < b.ranges + b.rangeCount; ++r)
                glDrawElements(GL_TRIANGLES, rangeCounts[r], GL_UNSIGNED_INT, rangeOffsets[r]);
#else
            glMultiDrawElements(GL_TRIANGLES, rangeCounts.data() + b.ranges, GL_UNSIGNED_INT,
                                rangeOffsets.data() + b.ranges, static_cast<GLsizei>(b.rangeCount));
#endif
        }
        ++stats->drawCalls;
        stats->instances += b.count;
        stats->triangles += b.indices / 3 * b.count;
        if (flushEvery > 0 && (flushSent += b.indices / 3 * b.count) >= flushEvery) {
            flushSent = 0;
            glFlush();
        }
    }
    glBindVertexArray(0);
    if (culling) glDisable(GL_CULL_FACE);
    if (blending) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

}  // namespace window
