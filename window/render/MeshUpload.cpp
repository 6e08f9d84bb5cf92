#include <algorithm>

#include "window/Shapes.h"
#include "window/render/RendererImpl.h"

namespace window {

using namespace render;

const Renderer::Impl::GpuMesh* Renderer::Impl::Upload(const engine::MeshData& m) {
    GpuMesh& g = meshes[&m];
    engine::Vec3 first = m.positions.empty() ? engine::Vec3{} : m.positions.front();
    if (g.vao && g.vertices == m.positions.size() &&
        g.count == static_cast<GLsizei>(m.indices.size()) && g.first == first)
        return g.count ? &g : nullptr;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Interleaved position, normal, colour. Missing normals are made by
    // face; missing colours are white (the material tints them).
    engine::MeshData withNormals;
    const engine::MeshData* src = &m;
    if (m.normals.size() != m.positions.size()) {
        withNormals = m;
        ComputeNormals(withNormals);
        src = &withNormals;
    }
    std::vector<float> data;
    data.reserve(src->positions.size() * 10);
    for (size_t i = 0; i < src->positions.size(); ++i) {
        const engine::Vec3 p = src->positions[i], n = src->normals[i];
        const engine::Color c = i < src->colors.size() ? src->colors[i] : engine::Color{};
        for (float f : {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a}) data.push_back(f);
    }
    std::vector<uint32_t> idx;
    g.chunks = Chunks(m, idx);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // The per-copy attributes; where they point is set at each draw.
    for (GLuint a = 3; a <= 12; ++a) {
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

std::vector<Chunk> Chunks(const engine::MeshData& m, std::vector<uint32_t>& idx) {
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
    auto cellOf = [&](uint32_t t) {
        const glm::vec3 c = (G(m.positions[m.indices[t]]) + G(m.positions[m.indices[t + 1]]) +
                             G(m.positions[m.indices[t + 2]])) /
                            3.0f;
        const int cx = std::clamp(static_cast<int>((c.x - lo.x) / cell), 0, cells - 1);
        const int cz = std::clamp(static_cast<int>((c.z - lo.z) / cell), 0, cells - 1);
        return cz * cells + cx;
    };
    if (cells > 1)
        std::stable_sort(tris.begin(), tris.end(),
                         [&](uint32_t a, uint32_t b) { return cellOf(a) < cellOf(b); });
    std::vector<Chunk> out;
    int current = -1;
    glm::vec3 clo(0.0f), chi(0.0f);
    auto close = [&] {
        if (out.empty()) return;
        out.back().count = static_cast<GLsizei>(idx.size()) - out.back().first;
        out.back().centre = (clo + chi) * 0.5f;
        out.back().radius = glm::length(chi - clo) * 0.5f;
    };
    for (uint32_t t : tris) {
        const int c = cells > 1 ? cellOf(t) : 0;
        if (c != current) {
            close();
            current = c;
            out.push_back({static_cast<GLsizei>(idx.size()), 0, {}, 0.0f});
            clo = glm::vec3(1e30f);
            chi = glm::vec3(-1e30f);
        }
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = m.indices[t + static_cast<uint32_t>(k)];
            idx.push_back(v);
            clo = glm::min(clo, G(m.positions[v]));
            chi = glm::max(chi, G(m.positions[v]));
        }
    }
    close();
    return out;
}

}  // namespace render

}  // namespace window
