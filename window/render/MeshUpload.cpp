#include <algorithm>
#include <cmath>
#include <cstring>

#include "window/Shapes.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

namespace {

// A unit normal in the signed 10-bit components of GL_INT_2_10_10_10_REV.
uint32_t PackNormal(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    const float k = length > 1e-6f ? 1.0f / length : 0.0f;
    auto field = [&](float v) {
        const int q = static_cast<int>(std::lround(std::clamp(v * k, -1.0f, 1.0f) * 511.0f));
        return static_cast<uint32_t>(q) & 0x3ffu;
    };
    return field(x) | field(y) << 10 | field(z) << 20;
}

uint8_t ColourByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

const Renderer::Impl::GpuMesh* Renderer::Impl::Upload(const engine::MeshData& m, bool byFacing) {
    GpuMesh& g = meshes[&m];
    engine::Vec3 first = m.positions.empty() ? engine::Vec3{} : m.positions.front();
    if (g.vao && g.vertices == m.positions.size() &&
        g.count == static_cast<GLsizei>(m.indices.size()) && g.first == first &&
        (g.byFacing || !byFacing))
        return g.count ? &g : nullptr;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Interleaved position, normal, colour. Missing normals are made by
    // face; missing colours are white (the material tints them). The normal
    // is packed in 10 bits a component and the colour, when it lies within
    // 0..1 as nearly every mesh's does, in a byte a component: a vertex
    // takes 20 bytes in the place of 40, and a software renderer keeps every
    // buffer in memory.
    engine::MeshData withNormals;
    const engine::MeshData* src = &m;
    if (m.normals.size() != m.positions.size()) {
        withNormals = m;
        ComputeNormals(withNormals);
        src = &withNormals;
    }
    bool byteColours = true;
    for (const engine::Color& c : src->colors)
        for (float f : {c.r, c.g, c.b, c.a})
            if (!(f >= 0.0f && f <= 1.0f)) byteColours = false;
    const size_t stride = byteColours ? 20 : 32;
    std::vector<uint8_t> data(src->positions.size() * stride);
    for (size_t i = 0; i < src->positions.size(); ++i) {
        uint8_t* at = data.data() + i * stride;
        const engine::Vec3 p = src->positions[i], n = src->normals[i];
        const engine::Color c = i < src->colors.size() ? src->colors[i] : engine::Color{};
        const float pos[3] = {p.x, p.y, p.z};
        std::memcpy(at, pos, sizeof pos);
        const uint32_t normal = PackNormal(n.x, n.y, n.z);
        std::memcpy(at + 12, &normal, 4);
        if (byteColours) {
            const uint8_t rgba[4] = {ColourByte(c.r), ColourByte(c.g), ColourByte(c.b),
                                     ColourByte(c.a)};
            std::memcpy(at + 16, rgba, 4);
        } else {
            const float rgba[4] = {c.r, c.g, c.b, c.a};
            std::memcpy(at + 16, rgba, sizeof rgba);
        }
    }
    std::vector<uint32_t> idx;
    g.chunks = Chunks(m, idx, byFacing);
    g.byFacing = byFacing;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei step = static_cast<GLsizei>(stride);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, step, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, step, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    if (byteColours)
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, step, reinterpret_cast<void*>(16));
    else
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, step, reinterpret_cast<void*>(16));
    // The per-copy attributes; where they point is set at each draw.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.vertices = m.positions.size();
    g.count = static_cast<GLsizei>(idx.size());
    g.first = first;
    return g.count ? &g : nullptr;
}

namespace render {

std::vector<Chunk> Chunks(const engine::MeshData& m, std::vector<uint32_t>& idx, bool byFacing) {
    const size_t n = m.positions.size();
    std::vector<uint32_t> tris;  // first index of each valid triangle
    tris.reserve(m.indices.size() / 3);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        tris.push_back(static_cast<uint32_t>(i));
        for (uint32_t k : {a, b, c}) {
            lo = glm::min(lo, G(m.positions[k]));
            hi = glm::max(hi, G(m.positions[k]));
        }
    }
    idx.clear();
    idx.reserve(tris.size() * 3);
    if (tris.empty()) return {};
    const float extent = std::max(hi.x - lo.x, hi.z - lo.z);
    // Cells of at least 60 m, at most 12 x 12 of them.
    const int cells = extent > kChunkMin * 2.0f
                          ? std::clamp(static_cast<int>(extent / kChunkMin), 1, kChunkGrid)
                          : 1;
    const float cell = std::max(extent / static_cast<float>(cells), 1e-3f);
    auto corner = [&](uint32_t t, int k) {
        return G(m.positions[m.indices[t + static_cast<uint32_t>(k)]]);
    };
    // The side a triangle is drawn from: its corners turn clockwise on the
    // screen seen from there (see DrawBatches), which in the views'
    // left-handed world is the side (b - a) x (c - a) points to.
    auto faceNormal = [&](uint32_t t) {
        const glm::vec3 f = glm::cross(corner(t, 1) - corner(t, 0), corner(t, 2) - corner(t, 0));
        const float l = glm::length(f);
        return l > 1e-12f ? f / l : glm::vec3(0.0f);
    };
    // Six ways to face, by the normal's largest component and its sign; a
    // triangle of no area goes with no way.
    const bool facing = byFacing && tris.size() >= kFacingTriangles;
    auto wayOf = [&](uint32_t t) {
        if (!facing) return 0;
        const glm::vec3 f = faceNormal(t);
        const glm::vec3 a = glm::abs(f);
        if (a.x + a.y + a.z == 0.0f) return 6;
        const int axis = a.x >= a.y && a.x >= a.z ? 0 : a.y >= a.z ? 1 : 2;
        return axis * 2 + (f[axis] < 0.0f ? 1 : 0);
    };
    auto groupOf = [&](uint32_t t) {
        int c = 0;
        if (cells > 1) {
            const glm::vec3 mid = (corner(t, 0) + corner(t, 1) + corner(t, 2)) / 3.0f;
            const int cx = std::clamp(static_cast<int>((mid.x - lo.x) / cell), 0, cells - 1);
            const int cz = std::clamp(static_cast<int>((mid.z - lo.z) / cell), 0, cells - 1);
            c = cz * cells + cx;
        }
        return c * 7 + wayOf(t);
    };
    std::vector<int> group(m.indices.size() / 3, 0);  // by triangle
    if (cells > 1 || facing) {
        for (uint32_t t : tris) group[t / 3] = groupOf(t);
        std::stable_sort(tris.begin(), tris.end(),
                         [&](uint32_t a, uint32_t b) { return group[a / 3] < group[b / 3]; });
    }
    std::vector<Chunk> out;
    for (size_t i = 0; i < tris.size(); ++i) {
        const uint32_t t = tris[i];
        if (i == 0 || group[t / 3] != group[tris[i - 1] / 3])
            out.push_back({static_cast<GLsizei>(idx.size()),
                           0,
                           {},
                           0.0f,
                           glm::vec3(1e30f),
                           glm::vec3(-1e30f),
                           glm::vec3(1.0f),
                           glm::vec3(-1.0f)});
        Chunk& ch = out.back();
        for (int k = 0; k < 3; ++k) {
            idx.push_back(m.indices[t + static_cast<uint32_t>(k)]);
            ch.lo = glm::min(ch.lo, corner(t, k));
            ch.hi = glm::max(ch.hi, corner(t, k));
        }
        const glm::vec3 f = faceNormal(t);
        ch.normalLo = glm::min(ch.normalLo, f);
        ch.normalHi = glm::max(ch.normalHi, f);
    }
    for (size_t i = 0; i < out.size(); ++i) {
        Chunk& ch = out[i];
        const size_t end = i + 1 < out.size() ? static_cast<size_t>(out[i + 1].first) : idx.size();
        ch.count = static_cast<GLsizei>(end) - ch.first;
        ch.centre = (ch.lo + ch.hi) * 0.5f;
        ch.radius = glm::length(ch.hi - ch.lo) * 0.5f;
    }
    return out;
}

// A triangle at p with unit normal f is seen from its front when
// f . (eye - p) > 0. Over the chunk that sum is at most the sum, for each
// axis, of the largest product of a normal's component and the eye's
// distance along the axis from a point of the box: when that bound is below
// zero no triangle of the chunk shows its front.
bool SeenFromBehind(const Chunk& c, glm::vec3 eye) {
    if (c.count == 0) return false;
    float most = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float dLo = eye[k] - c.hi[k], dHi = eye[k] - c.lo[k];
        most += std::max(
            {c.normalLo[k] * dLo, c.normalLo[k] * dHi, c.normalHi[k] * dLo, c.normalHi[k] * dHi});
    }
    return most < 0.0f;
}

}  // namespace render

}  // namespace window
