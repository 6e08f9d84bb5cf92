#include "window/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "window/Shapes.h"

namespace window {

namespace {

constexpr int kMaxLights = 8;
constexpr int kShadowSize = 1024;
constexpr float kShadowHalfExtent = 45.0f;
// Big meshes are cut into cells of at least this many metres, at most
// kChunkGrid along a side.
constexpr float kChunkMin = 60.0f;
constexpr int kChunkGrid = 12;
// The small views (map, mirrors) are drawn again every this many frames.
constexpr uint64_t kInsetInterval = 2;
// ... and whenever theirs is older than this many seconds of game time.
constexpr double kInsetMaxAge = 0.25;

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform vec3 uSize;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
out vec3 vLocal;
out float vTop;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vColor = aColor;
    vLight = uLightVP * w;
    vLocal = aPos * uSize;
    vTop = aNormal.y;
    gl_Position = uViewProj * w;
}
)";

// Compiled once per kind of view (LitProgram): SHADOW 0/1 and LAMPS, the
// number of lamps, are defined in front. Code left out costs nothing per
// pixel; a branch on a uniform would still be paid for by a software
// rasteriser, which runs both ways of it.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
in vec3 vLocal;
in float vTop;
uniform vec4 uColor;
uniform vec3 uSize;
uniform int uSurface;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
#if SHADOW
uniform sampler2DShadow uShadow;
#endif
#if LAMPS > 0
uniform vec3 uLightPos[LAMPS];
uniform vec3 uLightDir[LAMPS];
uniform vec3 uLightColor[LAMPS];
uniform vec2 uLightRangeSpot[LAMPS];
#endif
out vec4 fragColor;

float Shadow(float ndl) {
#if SHADOW
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    float bias = max(0.0025 * (1.0 - ndl), 0.0006);
    // One linear lookup compares the four nearest texels and blends them.
    float s = texture(uShadow, vec3(p.xy, p.z - bias));
    // Outside the map (and past its far end) nothing is shadowed.
    vec3 inside = step(vec3(0.0), p) * step(p, vec3(1.0));
    return mix(1.0, s, inside.x * inside.y * inside.z);
#else
    return 1.0;
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float eyeDist = length(toEye);
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 base = min(vColor.rgb * uColor.rgb, vec3(1.0));
    if (uSurface == 1 && vTop > 0.5) {
        // Lane markings painted in metres: a dashed centre line and the edges.
        float halfWidth = uSize.x * 0.5;
        float x = vLocal.x;
        bool centre = abs(x) < 0.1 && fract(vLocal.z / 9.0) < 0.5;
        bool edge = abs(abs(x) - (halfWidth - 0.4)) < 0.1;
        if (centre || edge) base = vec3(0.92, 0.92, 0.86);
    }
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 light = uAmbient + uSunColor * ndl * Shadow(ndl);
#if LAMPS > 0
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uLightPos[i] - vWorld;
        float dist = length(d);
        vec3 dir = d / max(dist, 1e-4);
        float att = clamp(1.0 - dist / uLightRangeSpot[i].x, 0.0, 1.0);
        att *= att;
        if (uLightRangeSpot[i].y > 0.0)
            att *= smoothstep(uLightRangeSpot[i].y, uLightRangeSpot[i].y + 0.08, dot(-dir, uLightDir[i]));
        light += uLightColor[i] * att * max(dot(n, dir), 0.25);
    }
#endif
    // A lit lamp glows whatever light falls on it.
    if (uSurface == 2) light = vec3(1.0);
    vec3 col = base * light;
    float f = uFogDensity * eyeDist;
    col = mix(col, uFogColor, 1.0 - exp(-f * f));
    fragColor = vec4(col, vColor.a * uColor.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 vColor;
void main() {
    float f = uFogDensity * length(aPos - uEye);
    vColor = vec4(mix(aColor.rgb, uFogColor, 1.0 - exp(-f * f)), aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A small view's picture over its rectangle (the viewport).
const char* kQuadVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform float uFlip;
out vec4 fragColor;
// A mirror shows its picture the other way round, as glass does.
void main() { fragColor = texture(uPicture, vec2(mix(vUv.x, 1.0 - vUv.x, uFlip), vUv.y)); }
)";

struct FlatVertex {
    float x, y, z;
    float r, g, b, a;
};

GLuint Compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        engine::Log("window: shader does not compile: " + std::string(log));
    }
    return s;
}

GLuint Program(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        engine::Log("window: shader does not link: " + std::string(log));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

glm::vec3 G(engine::Vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 Rgb(engine::Color c) { return {c.r, c.g, c.b}; }

glm::mat4 ModelOf(const engine::SceneObject& o, engine::Vec3 size) {
    engine::Quat q = o.Rotation();
    engine::Vec3 s = o.LocalScale();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), G(o.Position()));
    m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    return glm::scale(m, glm::vec3(size.x * s.x, size.y * s.y, size.z * s.z));
}

bool OnScreenWidget(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->Parent())
        if (p->Get<engine::RectLayout>() || p->Get<engine::Screen>()) return true;
    return false;
}

// A repeatable pseudo-random number in [0, 1) for particle `i`, stream `k`.
float Hash(uint32_t i, uint32_t k) {
    uint32_t h = i * 0x9E3779B1u ^ (k + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

}  // namespace

struct Renderer::Impl {
    // A run of a mesh's triangles that lie together, with its bounding
    // sphere in the mesh's own units. Big meshes (the terrain, the road
    // network) are cut into a grid of these, so that a view sends only the
    // part it can see instead of the whole map.
    struct Chunk {
        GLsizei first = 0, count = 0;  // in indices
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        size_t vertices = 0;
        engine::Vec3 first{};
        std::vector<Chunk> chunks;
    };
    struct Item {
        const GpuMesh* mesh;
        GLsizei first, count;  // the chunk's indices
        glm::mat4 model;
        glm::vec4 color;
        glm::vec3 size;
        int surface;
        bool castsShadow;
        glm::vec3 centre;  // bounding sphere in the world, for culling
        float radius;
        float near = 0.0f;  // from the eye to the sphere
    };
    struct Lighting {
        glm::vec3 sunDir{0, -1, 0};
        glm::vec3 sunColor{1, 1, 1};
        glm::vec3 ambient{0.4f, 0.4f, 0.4f};
        glm::vec3 fogColor{0.6f, 0.7f, 0.8f};
        glm::vec3 sky{0.5f, 0.7f, 1.0f};
        float fogDensity = 0.003f;
        int lightCount = 0;
        glm::vec3 lightPos[kMaxLights]{};
        glm::vec3 lightDir[kMaxLights]{};
        glm::vec3 lightColor[kMaxLights]{};
        glm::vec2 lightRangeSpot[kMaxLights]{};
        glm::mat4 lightVP{1.0f};
    };
    struct Burst {
        int plays = 0;
        double started = -100;
    };

    // The lit program of one kind of view, with its uniforms' locations.
    struct LitProgram {
        GLuint id = 0;
        std::map<std::string, GLint> uniforms;
    };
    std::map<std::pair<bool, int>, LitProgram> litPrograms;  // by (shadow, lamps)
    LitProgram* lit = nullptr;                               // the one in use
    GLuint depth = 0, flat = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint flatVao = 0, flatVbo = 0;
    std::unordered_map<const engine::MeshData*, GpuMesh> meshes;
    std::unordered_map<uint64_t, Burst> bursts;
    std::vector<Item> items;
    int meshViews = 0;  // shown and drawable, before culling
    std::vector<FlatVertex> flatVerts;
    // Road heights under the route lines' points, by the line's object.
    struct LineGround {
        std::vector<engine::Vec3> points;
        std::vector<float> heights;
    };
    std::unordered_map<uint64_t, LineGround> lineGround;
    Lighting lighting;
    int* drawCalls = nullptr;

    // A small view's own picture (see DrawInset).
    struct Inset {
        bool map = false;
        int w = 0, h = 0;
        float lens = 0.0f;
        // A view seen from a place in the world (a mirror's housing, the
        // truck under the map) has a picture of its own, keyed by its camera;
        // the place is taken afresh each frame it is shown.
        uint64_t camera = 0;
        bool placed = false;
        glm::vec3 from{0.0f}, fromForward{0, 0, 1};
        glm::mat4 viewProj{1.0f};  // of the picture last drawn
        GLuint fbo = 0, color = 0, depth = 0;
        uint64_t drawn = 0;      // frame
        uint64_t wanted = 0;     // the last frame it was shown in
        double drawnTime = 0.0;  // game time
    };
    std::vector<Inset> insets;
    uint64_t frame = 0;  // counts Draw calls
    double now = 0.0;    // the game time of this frame

    glm::vec3 eye{0.0f}, forward{0, 0, 1};  // the main view's, this frame
    GLuint quad = 0;                        // the program showing a picture

    // A small view's camera: the scene puts it on a widget with no place in
    // the world, so it is made from the main view. A square widget is a map
    // straight down over what the eye looks at, a wide one a mirror looking
    // back from just above the eye.
    glm::mat4 InsetViewProj(const Inset& v) const {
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
            glm::mat4 proj =
                glm::orthoLH_NO(-half * aspect, half * aspect, -half, half, 1.0f, 400.0f);
            return proj * glm::lookAtLH(focus + glm::vec3(0, 200, 0), focus, f);
        }
        if (v.placed) {
            // From the mirror's housing along its own axis: back down its
            // side of the rig, and a little outward.
            glm::vec3 d = glm::length(v.fromForward) > 1e-4f ? glm::normalize(v.fromForward)
                                                             : glm::vec3(0, 0, -1);
            glm::mat4 proj =
                glm::perspectiveLH_NO(glm::radians(32.0f), aspect, 0.2f, FarPlane(600.0f));
            return proj * glm::lookAtLH(v.from, v.from + d, glm::vec3(0, 1, 0));
        }
        const glm::vec3 from = eye + f * 10.0f + glm::vec3(0, -1.0f, 0);
        glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(35.0f), aspect, 0.3f, FarPlane(600.0f));
        return proj * glm::lookAtLH(from, from - f, glm::vec3(0, 1, 0));
    }

    void DrawInsetPicture(engine::Engine& e, Inset& v) {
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

    // After the frame, one of the small views shown in it (the longest out
    // of date, once it is kInsetInterval frames old) is drawn again for the
    // frames to come: a map or mirror a frame or two old looks the same, and
    // a picture drawn after the window's is done by the time the next frame
    // shows it (showing one still being drawn would wait for the whole frame).
    void DrawDueInset(engine::Engine& e) {
        Inset* due = nullptr;
        for (Inset& v : insets)
            if (v.fbo != 0 && v.wanted == frame && frame - v.drawn >= kInsetInterval &&
                (!due || v.drawn < due->drawn))
                due = &v;
        if (due) DrawInsetPicture(e, *due);
    }

    // The picture as a rectangle of the window, x/y from its bottom-left.
    void ShowInset(const Inset& v, int x, int y) {
        glViewport(x, y, v.w, v.h);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(quad);
        glUniform1f(glGetUniformLocation(quad, "uFlip"), v.map ? 0.0f : 1.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, v.color);
        glBindVertexArray(flatVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
        ++*drawCalls;
    }

    void MakeInset(Inset& v) {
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
    void FreeInsets() {
        for (Inset& v : insets) {
            glDeleteFramebuffers(1, &v.fbo);
            glDeleteRenderbuffers(1, &v.depth);
            glDeleteTextures(1, &v.color);
        }
        insets.clear();
    }

    GLint U(const char* name) {
        auto it = lit->uniforms.find(name);
        if (it != lit->uniforms.end()) return it->second;
        GLint l = glGetUniformLocation(lit->id, name);
        lit->uniforms[name] = l;
        return l;
    }

    // Compiled on first use: a view with a shadow and two lamps does not
    // pay for eight. Null (logged) when the context cannot compile it.
    LitProgram* Lit(bool shadow, int lamps) {
        LitProgram& p = litPrograms[{shadow, lamps}];
        if (!p.id) {
            const std::string fs = "#version 330 core\n#define SHADOW " +
                                   std::to_string(shadow ? 1 : 0) + "\n#define LAMPS " +
                                   std::to_string(lamps) + "\n" + kLitFragment;
            p.id = Program(kLitVertex, fs.c_str());
        }
        return p.id ? &p : nullptr;
    }

    const GpuMesh* Upload(const engine::MeshData& m) {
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
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                     data.data(), GL_STATIC_DRAW);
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
        glBindVertexArray(0);
        g.vertices = m.positions.size();
        g.count = static_cast<GLsizei>(idx.size());
        g.first = first;
        return g.count ? &g : nullptr;
    }

    // The mesh's triangles in `idx`, grouped by the grid cell their centre
    // falls in, one chunk per cell. A small mesh is one chunk. Triangles
    // whose indices point past the vertices are left out: they would read
    // outside the buffer.
    static std::vector<Chunk> Chunks(const engine::MeshData& m, std::vector<uint32_t>& idx) {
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

    void Collect(engine::Engine& e, glm::vec3 eye) {
        items.clear();
        meshViews = 0;
        for (engine::MeshView* v : e.FindComponents<engine::MeshView>()) {
            const engine::SceneObject& o = v->Object();
            const engine::MeshData* data = e.Meshes().Find(v->mesh);
            engine::Vec3 size = v->size;
            int surface = 0;
            bool castsShadow = true;
            if (!data) {
                Shape s = GeneratedShape(v->mesh, size);
                if (!s.mesh) continue;
                data = s.mesh;
                surface = s.surface == Surface::Road ? 1 : 0;
                castsShadow = s.castsShadow;
            } else {
                size = {1, 1, 1};  // a library mesh is in metres already
            }
            if (surface == 0 && v->material.name.starts_with("Glow")) surface = 2;
            const GpuMesh* g = Upload(*data);
            if (!g) continue;
            const engine::Color c = v->material.color;
            // Flat slabs (the ground, the roads) only receive shadows: leaving
            // them out of the shadow pass saves filling the whole map.
            const engine::Vec3 s = v->size;
            const bool flatSlab = s.y < 0.1f * std::max(s.x, s.z) && std::max(s.x, s.z) > 30.0f;
            glm::mat4 model = ModelOf(o, size);
            // A wheel whose turning is an animation clip (the race opponent's,
            // moved along its path) rolls by the clip's phase, in turns.
            if (auto* clip = o.Get<engine::Animation>(); clip && clip->clip == "wheel_spin")
                model = model * glm::rotate(glm::mat4(1.0f),
                                            std::fmod(clip->phase, 1.0f) * 2.0f * engine::kPi,
                                            glm::vec3(1, 0, 0));
            // A road slab lies flush with the ground: lift its look a hair so
            // that the two surfaces do not fight over the same depth.
            if (surface == 1)
                model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.03f, 0)) * model;
            const float stretch =
                std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                          glm::length(glm::vec3(model[2]))});
            for (const Chunk& ch : g->chunks)
                items.push_back({g,
                                 ch.first,
                                 ch.count,
                                 model,
                                 {c.r, c.g, c.b, c.a},
                                 G(size),
                                 surface,
                                 castsShadow && c.a >= 0.999f && !flatSlab && surface == 0,
                                 glm::vec3(model * glm::vec4(ch.centre, 1.0f)),
                                 ch.radius * stretch});
            ++meshViews;
        }
        // Opaque first, see-through after, so that blending sees what is behind.
        auto seeThrough = std::stable_partition(items.begin(), items.end(),
                                                [](const Item& i) { return i.color.a >= 0.999f; });
        // The opaque ones nearest first: what lies behind them then fails the
        // depth test before it is shaded. Of things around the eye (the
        // ground, the road under the truck) the smaller goes first.
        for (Item& it : items) it.near = std::max(glm::distance(it.centre, eye) - it.radius, 0.0f);
        std::stable_sort(items.begin(), seeThrough, [](const Item& a, const Item& b) {
            return a.near != b.near ? a.near < b.near : a.radius < b.radius;
        });
    }

    void Light(engine::Engine& e, glm::vec3 eye) {
        Lighting& L = lighting;
        const engine::RenderSettings& rs = e.Render();
        L.sky = Rgb(rs.sky.color);
        L.ambient = Rgb(rs.ambient);
        L.sunColor = {0, 0, 0};
        L.sunDir = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
        struct Lamp {
            float distance;
            glm::vec3 pos, dir, color;
            glm::vec2 rangeSpot;
        };
        std::vector<Lamp> lamps;
        bool sun = false;
        for (engine::Light* l : e.FindComponents<engine::Light>()) {
            const engine::SceneObject& o = l->Object();
            glm::vec3 colour = Rgb(l->color) * l->intensity;
            if (l->kind == engine::Light::Kind::Directional) {
                if (sun) continue;
                sun = true;
                L.sunDir = glm::normalize(G(o.Forward()));
                L.sunColor = colour;
                continue;
            }
            glm::vec3 p = G(o.Position());
            // A headlight's cone: about 30 degrees each side of its axis.
            float spot =
                l->kind == engine::Light::Kind::Spot ? std::cos(glm::radians(32.0f)) : 0.0f;
            lamps.push_back({glm::distance(p, eye),
                             p,
                             glm::normalize(G(o.Forward())),
                             colour,
                             {std::max(l->range, 0.1f), spot}});
        }
        std::sort(lamps.begin(), lamps.end(),
                  [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
        L.lightCount = static_cast<int>(std::min<size_t>(lamps.size(), kMaxLights));
        for (int i = 0; i < L.lightCount; ++i) {
            L.lightPos[i] = lamps[i].pos;
            L.lightDir[i] = lamps[i].dir;
            L.lightColor[i] = lamps[i].color;
            L.lightRangeSpot[i] = lamps[i].rangeSpot;
        }
        // Weather: rain and snow grey the sky and close the fog in.
        bool rain = false, snow = false;
        for (engine::ParticleEffect* p : e.FindComponents<engine::ParticleEffect>()) {
            rain = rain || p->effect == "rain";
            snow = snow || p->effect == "snow";
        }
        L.fogDensity = 0.0025f;
        if (rain || snow) {
            float grey = (L.sky.r + L.sky.g + L.sky.b) / 3.0f;
            L.sky = glm::mix(L.sky, glm::vec3(grey * 0.8f + 0.1f), 0.7f);
            L.sunColor *= 0.45f;
            L.fogDensity = snow ? 0.011f : 0.009f;
        }
        L.fogColor = L.sky;
    }

    // Lamps whose reach lies wholly outside the view light nothing in it:
    // every pixel would pay for them all the same.
    void KeepLampsIn(const glm::mat4& viewProj) {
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

    // Past this distance the fog has turned everything into the sky's own
    // colour (what the view is cleared to), so nothing there need be sent.
    float FarPlane(float limit) const {
        if (lighting.fogDensity <= 0.0f || lighting.fogColor != lighting.sky) return limit;
        // 1 - exp(-(d x)^2) > 0.9988 from here on: under a third of a step of
        // an 8-bit colour.
        return std::clamp(2.6f / lighting.fogDensity, 50.0f, limit);
    }

    bool UseLit(const glm::mat4& viewProj, glm::vec3 eye, bool shadowOn, int lamps) {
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
        if (shadowOn) glUniform1i(U("uShadow"), 0);
        if (lamps > 0) {
            glUniform3fv(U("uLightPos"), lamps, glm::value_ptr(L.lightPos[0]));
            glUniform3fv(U("uLightDir"), lamps, glm::value_ptr(L.lightDir[0]));
            glUniform3fv(U("uLightColor"), lamps, glm::value_ptr(L.lightColor[0]));
            glUniform2fv(U("uLightRangeSpot"), lamps, glm::value_ptr(L.lightRangeSpot[0]));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        return true;
    }

    // The six planes of a view's frustum (a, b, c, d with a*x + b*y + c*z + d
    // >= 0 inside), so that what lies wholly outside is not sent at all.
    static std::array<glm::vec4, 6> Planes(const glm::mat4& m) {
        glm::vec4 row[4];
        for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        return {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    }
    static bool Inside(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius) {
        for (const glm::vec4& p : planes) {
            const float n = glm::length(glm::vec3(p));
            if (n > 0 && glm::dot(glm::vec3(p), centre) + p.w < -radius * n) return false;
        }
        return true;
    }
    static bool Inside(const std::array<glm::vec4, 6>& planes, const Item& it) {
        return Inside(planes, it.centre, it.radius);
    }

    void DrawItems(const glm::mat4& viewProj) {
        const std::array<glm::vec4, 6> planes = Planes(viewProj);
        const GLint model = U("uModel"), normal = U("uNormalMat"), color = U("uColor"),
                    size = U("uSize"), surface = U("uSurface");
        bool blending = false;
        for (const Item& it : items) {
            if (!Inside(planes, it)) continue;
            if (it.color.a < 0.999f && !blending) {
                blending = true;
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(it.model)));
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(it.model));
            glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(n));
            glUniform4fv(color, 1, glm::value_ptr(it.color));
            glUniform3fv(size, 1, glm::value_ptr(it.size));
            glUniform1i(surface, it.surface);
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, it.count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * 4u));
            ++*drawCalls;
        }
        if (blending) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
    }

    // Made for the first frame with meshes in it, so that the first
    // pictures (the splash) do not wait for it.
    void MakeShadowMap() {
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) engine::Log("window: no shadow map on this context");
    }

    void ShadowPass(glm::vec3 focus) {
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
        GLint model = glGetUniformLocation(depth, "uModel");
        glUniformMatrix4fv(glGetUniformLocation(depth, "uLightVP"), 1, GL_FALSE,
                           glm::value_ptr(lighting.lightVP));
        const std::array<glm::vec4, 6> planes = Planes(lighting.lightVP);
        for (const Item& it : items) {
            if (!it.castsShadow) continue;  // zones, glass and the ground itself
            if (!Inside(planes, it)) continue;
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(it.model));
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, it.count, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * 4u));
            ++*drawCalls;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // One chevron every few metres along the line, near the eye only (the
    // fog hides the rest), each as wide as a lane's middle third.
    template <class OnRoad>
    void AddChevrons(const engine::LineRenderer& lr, size_t count, OnRoad onRoad, float alpha,
                     glm::vec3 eye) {
        constexpr float kSpacing = 4.5f, kReach = 140.0f, kHalfWidth = 0.6f;
        const glm::vec4 c0(lr.startColor.r, lr.startColor.g, lr.startColor.b, lr.startColor.a);
        const glm::vec4 c1(lr.endColor.r, lr.endColor.g, lr.endColor.b, lr.endColor.a);
        const float n = static_cast<float>(count - 1);
        float carry = 0.0f;  // the distance into the next segment of the next chevron
        for (size_t i = 0; i + 1 < count; ++i) {
            const glm::vec3 a = onRoad(i), b = onRoad(i + 1);
            glm::vec3 d = b - a;
            d.y = 0;
            const float length = glm::length(d);
            if (length < 1e-4f) continue;
            d /= length;
            const glm::vec3 side(d.z, 0, -d.x);
            float at = carry;
            for (; at < length; at += kSpacing) {
                const glm::vec3 p = glm::mix(a, b, at / length) + glm::vec3(0, 0.06f, 0);
                // Those right under the eye would loom over the controls.
                const float away = glm::distance(p, eye);
                if (away > kReach || away < 9.0f) continue;
                glm::vec4 col = glm::mix(c0, c1, (static_cast<float>(i) + at / length) / n);
                col.a *= alpha;
                auto q = [&](float x, float z) { return p + side * (x * kHalfWidth) + d * z; };
                // Two arms meeting at the tip, ahead along the line.
                for (float s : {-1.0f, 1.0f}) {
                    const glm::vec3 v[4] = {q(0, 0.55f), q(s, -0.1f), q(s, -0.5f), q(0, 0.15f)};
                    for (int k : {0, 1, 2, 0, 2, 3})
                        flatVerts.push_back({v[k].x, v[k].y, v[k].z, col.r, col.g, col.b, col.a});
                }
            }
            carry = at - length;
        }
    }

    // Route lines lie on what is under them. In the driver's view a line is a
    // slim row of chevrons down the road, pointing the way and leaving the
    // lane, its markings and the traffic in sight; the map draws it as a
    // bold ribbon.
    void AddLines(engine::Engine& e, float alpha, bool chevrons, glm::vec3 eye) {
        // The points stand where the game's objects stand (a zone's centre,
        // the truck itself); the ribbon is laid on the road below them, so it
        // never cuts through a truck or floats at a zone's height.
        const engine::Physics& physics = e.GetPhysics();
        const int road = physics.NameToLayer("Road");
        auto roadHeight = [&](engine::Vec3 p) {
            engine::Vec3 from{p.x, p.y + 6.0f, p.z};
            for (int tries = 0; tries < 4; ++tries) {
                engine::RaycastHit hit;
                if (!physics.Raycast(from, {0, -1, 0}, 30.0f, hit)) break;
                if (hit.object && hit.object->layer == road) return hit.point.y;
                from = {p.x, hit.point.y - 0.01f, p.z};
            }
            return p.y;
        };
        if (lineGround.size() > 256) lineGround.clear();  // lines of scenes long gone
        for (engine::LineRenderer* lr : e.FindComponents<engine::LineRenderer>()) {
            const auto& pts = lr->points;
            if (pts.size() < 2) continue;
            // Heights are looked up again only for points that moved.
            LineGround& g = lineGround[lr->Object().Id()];
            g.heights.resize(pts.size());
            g.points.resize(pts.size(), {1e30f, 1e30f, 1e30f});
            for (size_t i = 0; i < pts.size(); ++i) {
                const engine::Vec3& p = pts[i];
                if (g.points[i].x != p.x || g.points[i].y != p.y || g.points[i].z != p.z) {
                    g.points[i] = p;
                    g.heights[i] = roadHeight(p);
                }
            }
            auto onRoad = [&](size_t i) { return glm::vec3(pts[i].x, g.heights[i], pts[i].z); };
            const float n = static_cast<float>(pts.size() - 1);
            if (chevrons) {
                AddChevrons(*lr, pts.size(), onRoad, alpha, eye);
                continue;
            }
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                glm::vec3 a = onRoad(i), b = onRoad(i + 1);
                glm::vec3 d = b - a;
                d.y = 0;
                if (glm::length(d) < 1e-4f) continue;
                glm::vec3 side = glm::normalize(glm::vec3(d.z, 0, -d.x));
                float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
                float w0 = glm::mix(lr->startWidth, lr->endWidth, t0) * 0.5f;
                float w1 = glm::mix(lr->startWidth, lr->endWidth, t1) * 0.5f;
                auto col = [&](float t) {
                    return glm::mix(
                        glm::vec4(lr->startColor.r, lr->startColor.g, lr->startColor.b,
                                  lr->startColor.a),
                        glm::vec4(lr->endColor.r, lr->endColor.g, lr->endColor.b, lr->endColor.a),
                        t);
                };
                glm::vec4 c0 = col(t0), c1 = col(t1);
                c0.a *= alpha;
                c1.a *= alpha;
                glm::vec3 lift(0, 0.08f, 0);
                glm::vec3 q[4] = {a - side * w0 + lift, a + side * w0 + lift, b + side * w1 + lift,
                                  b - side * w1 + lift};
                glm::vec4 qc[4] = {c0, c0, c1, c1};
                for (int k : {0, 1, 2, 0, 2, 3})
                    flatVerts.push_back(
                        {q[k].x, q[k].y, q[k].z, qc[k].r, qc[k].g, qc[k].b, qc[k].a});
            }
        }
    }

    // Rain streaks and snow flakes fill a box that travels with the eye;
    // bursts (confetti, a truck appearing) fly out from their object for two
    // seconds after each Play.
    // Exhaust smoke and dust: soft puffs that rise, spread, fade and fall
    // behind whatever carries them. `rate` says how many of them show.
    void AddPuffs(const engine::ParticleEffect& p, float t, glm::vec3 eye,
                  std::vector<FlatVertex>& out) {
        constexpr int kPuffs = 28;
        const bool smoke = p.effect == "exhaust";
        const float life = smoke ? 1.6f : 1.1f;
        const float share = std::clamp(p.rate / 46.0f, 0.0f, 1.0f);
        if (share <= 0.0f) return;
        const glm::vec3 at = G(p.Object().Position());
        if (glm::distance(at, eye) > 120.0f) return;
        glm::vec3 carried(0.0f);
        for (const engine::SceneObject* o = &p.Object(); o; o = o->Parent())
            if (const auto* body = o->Get<engine::RigidBody>()) {
                carried = G(body->Velocity());
                break;
            }
        glm::vec3 f = forward;
        const glm::vec3 right =
            glm::normalize(glm::cross(glm::vec3(0, 1, 0), f) + glm::vec3(1e-4f));
        const glm::vec3 up = glm::normalize(glm::cross(f, right));
        // Lit like the world round them: dark at night, not glowing.
        const glm::vec3 light = glm::clamp(lighting.ambient + lighting.sunColor * 0.6f,
                                           glm::vec3(0.0f), glm::vec3(1.0f));
        const glm::vec3 tint =
            light * (smoke ? glm::vec3(0.32f, 0.32f, 0.34f) : glm::vec3(0.62f, 0.55f, 0.45f));
        for (int i = 0; i < kPuffs; ++i) {
            const auto u = static_cast<uint32_t>(i) + static_cast<uint32_t>(p.Id() * 131u);
            if (Hash(u, 20) > share) continue;
            const float age = std::fmod(t + Hash(u, 21) * life, life);
            const float k = age / life;
            glm::vec3 drift(Hash(u, 22) - 0.5f, smoke ? 1.6f : 0.5f, Hash(u, 23) - 0.5f);
            // What carries the source has moved on since the puff left it.
            const glm::vec3 c = at + drift * age - carried * age;
            const float r = (smoke ? 0.18f : 0.35f) + k * (smoke ? 0.7f : 1.2f);
            const float a = (smoke ? 0.55f : 0.3f) * (1.0f - k) * std::min(k * 8.0f, 1.0f);
            // A hexagon, its rim fading out, reads as a soft round puff.
            for (int s6 = 0; s6 < 6; ++s6) {
                const float a0 = static_cast<float>(s6) * engine::kPi / 3.0f;
                const float a1 = a0 + engine::kPi / 3.0f;
                const glm::vec3 p0 = c + (right * std::cos(a0) + up * std::sin(a0)) * r;
                const glm::vec3 p1 = c + (right * std::cos(a1) + up * std::sin(a1)) * r;
                out.push_back({c.x, c.y, c.z, tint.r, tint.g, tint.b, a});
                out.push_back({p0.x, p0.y, p0.z, tint.r, tint.g, tint.b, 0.0f});
                out.push_back({p1.x, p1.y, p1.z, tint.r, tint.g, tint.b, 0.0f});
            }
        }
    }

    void AddParticles(engine::Engine& e, glm::vec3 eye, std::vector<FlatVertex>& points,
                      std::vector<FlatVertex>& puffs) {
        const float t = static_cast<float>(e.Time());
        for (engine::ParticleEffect* p : e.FindComponents<engine::ParticleEffect>()) {
            const bool rain = p->effect == "rain", snow = p->effect == "snow";
            if (rain || snow) {
                int count = std::clamp(static_cast<int>(p->rate * 2.0f), 0, 4000);
                const float box = 36.0f, height = 24.0f;
                const float speed = rain ? 14.0f : 1.6f;
                for (int i = 0; i < count; ++i) {
                    auto u = static_cast<uint32_t>(i);
                    float x = std::floor(eye.x / box) * box + Hash(u, 1) * box;
                    float z = std::floor(eye.z / box) * box + Hash(u, 2) * box;
                    // Wrap each flake into the box around the eye.
                    x += (x - eye.x > box * 0.5f) ? -box : (eye.x - x > box * 0.5f ? box : 0);
                    z += (z - eye.z > box * 0.5f) ? -box : (eye.z - z > box * 0.5f ? box : 0);
                    float fall = std::fmod(
                        Hash(u, 3) * height + t * speed * (0.8f + 0.4f * Hash(u, 4)), height);
                    float y = eye.y + height * 0.5f - fall;
                    if (rain) {
                        FlatVertex top{x, y, z, 0.75f, 0.8f, 0.9f, 0.55f};
                        FlatVertex bottom{x + 0.05f, y - 0.7f, z, 0.75f, 0.8f, 0.9f, 0.55f};
                        flatVerts.push_back(top);
                        flatVerts.push_back(bottom);
                    } else {
                        x += std::sin(t + Hash(u, 5) * 6.28f) * 0.4f;
                        points.push_back({x, y, z, 1, 1, 1, 0.9f});
                    }
                }
                continue;
            }
            if (p->effect == "exhaust" || p->effect == "dust") {
                AddPuffs(*p, t, eye, puffs);
                continue;
            }
            Burst& b = bursts[p->Id()];
            if (p->PlayCount() != b.plays) {
                b.plays = p->PlayCount();
                b.started = e.Time();
            }
            float age = static_cast<float>(e.Time() - b.started);
            if (age < 0 || age > 2.0f) continue;
            glm::vec3 at = G(p->Object().Position());
            for (uint32_t i = 0; i < 300; ++i) {
                glm::vec3 v(Hash(i, 6) - 0.5f, 0.6f + Hash(i, 7), Hash(i, 8) - 0.5f);
                glm::vec3 q = at + v * 8.0f * age + glm::vec3(0, -4.9f * age * age, 0);
                points.push_back({q.x, q.y, q.z, Hash(i, 9), Hash(i, 10), Hash(i, 11), 1});
            }
        }
    }

    void DrawFlat(const std::vector<FlatVertex>& verts, GLenum mode, const glm::mat4& viewProj,
                  glm::vec3 eye) {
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
        ++*drawCalls;
    }

    // The full view has everything; the small views (map, mirrors) leave out
    // the shadow, the lamps and the weather, which they are too small to show.
    void Scene(engine::Engine& e, const glm::mat4& viewProj, glm::vec3 eye, bool extras,
               bool map = false) {
        if (UseLit(viewProj, eye, extras, extras ? lighting.lightCount : 0)) DrawItems(viewProj);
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
        glPointSize(3.0f);
        DrawFlat(points, GL_POINTS, viewProj, eye);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->drawCalls = &stats_.drawCalls; }
Renderer::~Renderer() = default;

bool Renderer::Init() {
    Impl& I = *impl_;
    I.depth = Program(kDepthVertex, kDepthFragment);
    I.flat = Program(kFlatVertex, kFlatFragment);
    I.quad = Program(kQuadVertex, kQuadFragment);
    // The main view's usual kinds are made now, so that a context that
    // cannot compile them says so at once.
    if (!I.Lit(true, 0) || !I.Lit(false, 0) || !I.depth || !I.flat || !I.quad) return false;
    glUseProgram(I.quad);
    glUniform1i(glGetUniformLocation(I.quad, "uPicture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &I.flatVao);
    glGenBuffers(1, &I.flatVbo);
    glBindVertexArray(I.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, I.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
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
    I.Light(engine, eye);

    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, 0.3f, I.FarPlane(2000.0f));
    glm::mat4 view = glm::lookAtLH(eye, eye + forward, up);
    glm::mat4 vp = proj * view;
    I.KeepLampsIn(vp);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    I.eye = eye;
    I.forward = forward;
    // The shadow follows the view: it covers the ground in front of the eye.
    glm::vec3 focus = eye + glm::normalize(forward) * 25.0f;
    focus.y = std::min(focus.y, eye.y);
    I.ShadowPass(focus);

    glViewport(0, 0, width, height);
    glClearColor(I.lighting.sky.r, I.lighting.sky.g, I.lighting.sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::memcpy(mainView_.viewProj, glm::value_ptr(vp), sizeof mainView_.viewProj);
    mainView_.eye = {eye.x, eye.y, eye.z};
    mainView_.valid = true;
    I.Scene(engine, vp, eye, true);
}

void Renderer::DrawInset(engine::Engine& engine, const engine::Camera& camera, int x, int y, int w,
                         int h, int windowHeight) {
    Impl& I = *impl_;
    if (w <= 0 || h <= 0 || !mainView_.valid) return;
    // Views that see the same (both mirrors) share one picture.
    const bool map = h * 4 >= w * 3;
    const float lens = map ? camera.fieldOfView : 0.0f;
    const engine::SceneObject* from =
        camera.lookFrom && engine.IsAlive(camera.lookFromId) ? camera.lookFrom : nullptr;
    const uint64_t key = from ? camera.Object().Id() : 0;
    Impl::Inset* inset = nullptr;
    for (Impl::Inset& v : I.insets)
        if (v.map == map && v.w == w && v.h == h && v.lens == lens && v.camera == key) inset = &v;
    if (!inset) {
        if (I.insets.size() >= 8) I.FreeInsets();  // widgets of scenes long gone
        I.insets.push_back({});
        inset = &I.insets.back();
        inset->map = map;
        inset->w = w;
        inset->h = h;
        inset->lens = lens;
        inset->camera = key;
    }
    inset->placed = from != nullptr;
    if (from) {
        inset->from = G(from->Position());
        inset->fromForward = G(from->Forward());
    }
    inset->wanted = I.frame;
    // A view seen for the first time is drawn at once, and so is one whose
    // picture is old: frames drawn far apart (a scripted run drawing every
    // Nth step, a screenshot) show no old place. Else EndFrame keeps them new.
    if (inset->fbo == 0) I.MakeInset(*inset);
    const double age = I.now - inset->drawnTime;
    if (inset->drawn == 0 || age > kInsetMaxAge || age < 0.0) I.DrawInsetPicture(engine, *inset);
    I.ShowInset(*inset, x, windowHeight - y - h);
    if (insetViews_.size() > 32) insetViews_.clear();  // widgets of scenes long gone
    View& shown = insetViews_[camera.Object().Id()];
    std::memcpy(shown.viewProj, glm::value_ptr(inset->viewProj), sizeof shown.viewProj);
    shown.eye = {inset->from.x, inset->from.y, inset->from.z};
    shown.valid = true;
    shown.map = map;
    shown.frame = I.frame;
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
