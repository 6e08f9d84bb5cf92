// window/render: the renderer's state and its passes, one file each (mesh
// upload, culling, light, shadow, main, small views, particles, route lines,
// surfaces, post). Renderer.cpp runs them in order; only window/ sees this.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "window/GL.h"
#include "window/Renderer.h"
#include "window/render/Materials.h"

namespace window {

// True on Mesa's software rasterisers and SwiftShader, where every pass costs.
bool SoftwareRenderer();

namespace render {

constexpr int kMaxLights = 8;
// The shadow map's side in texels: a graphics card fills the finer one
// easily; a software rasteriser pays for every texel of it.
constexpr int kShadowSize = 2048;
constexpr int kShadowSizeSoftware = 1024;
// The eye needs the sun's shadow over a square of twice this side ...
constexpr float kShadowHalfExtent = 45.0f;
// ... centred this many metres ahead of it. The map covers this much more on
// every side, so that what stands still is drawn into it only once the view
// has moved this far (see ShadowPass).
constexpr float kShadowMargin = 15.0f;
constexpr float kShadowAhead = 25.0f;
// What lies further from the eye than this cannot throw a shadow into the
// map, but for a tall thing under a low sun (half the map's side again).
constexpr float kShadowReach = kShadowAhead + (kShadowHalfExtent + kShadowMargin) * 2.0f;
// A caster that has not moved for this many frames counts as standing still.
constexpr uint64_t kShadowSettleFrames = 30;
// Big meshes are cut into cells of at least this many metres, at most
// kChunkGrid along a side.
constexpr float kChunkMin = 60.0f;
constexpr int kChunkGrid = 12;
// The 3D view's scale in percent on SwiftShader until the player chooses
// (see engine/view_scale.h).
constexpr int kSoftwareViewScale = 75;
// The small views (map, mirrors) are drawn again every this many frames.
constexpr uint64_t kInsetInterval = 2;
// On a software rasteriser, where a small view's triangles cost as much as
// the main view's, one is drawn only every this many frames.
constexpr uint64_t kSoftwareInsetEvery = 2;
// ... and whenever theirs is older than this many seconds of game time.
constexpr double kInsetMaxAge = 0.25;
// Fog of density k leaves exp(-(k d)^2) of a thing's colour at d metres:
// under a hundredth from this many over k on.
constexpr float kFogHidden = 2.15f;
// On Mesa's software rasteriser the main view is sent to be drawn every
// this many triangles: its threads draw what is made while the rest is.
constexpr int kFlushTriangles = 8000;
// The share of the main view's distances for details that a mirror keeps.
constexpr float kMirrorReach = 0.35f;
// Until the player picks a scale, the 3D view on SwiftShader follows the
// frame rate: a step smaller (of kViewScales) while the median frame of the
// last kPaceFrames is over kSlowFrameMs, a step back towards the scale it
// starts at while it is under kFastFrameMs; after a step it waits for
// kPaceFrames more.
constexpr int kPaceFrames = 30;
constexpr double kSlowFrameMs = 40.0;
constexpr double kFastFrameMs = 22.0;
class FramePace {
public:
    // The scale for the next frame, given the time since the last one and
    // the scale the view starts at.
    int Percent(double frameMs, int start);

private:
    std::vector<double> recent_;
    int percent_ = 0;
};

// How far back a mirror sees, in metres: its picture is a few hundred pixels
// wide, and by day the haze has taken half of a thing's colour there.
constexpr float kMirrorSight = 350.0f;

// A run of a mesh's triangles that lie together, with its bounding sphere in
// the mesh's own units. Big meshes (the terrain, the road network) are cut
// into a grid of these, so that a view sends only the part it can see.
struct Chunk {
    GLsizei first = 0, count = 0;  // in indices
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    // The box the triangles lie in and the least and greatest of each
    // component of their faces' unit normals (the side a triangle is seen
    // from, by its winding), both in the mesh's own units.
    glm::vec3 lo{0.0f}, hi{0.0f};
    glm::vec3 normalLo{-1.0f}, normalHi{1.0f};
};
// The mesh's triangles in `idx`, grouped by the grid cell their centre falls
// in, one chunk per cell. A small mesh is one chunk. With `byFacing` a mesh
// of kFacingTriangles and more is grouped within each cell by the way its
// triangles face (along which axis, which way), so that a view of a
// one-sided mesh can leave out the groups it sees only from behind.
// Triangles whose indices point past the vertices are left out: they would
// read outside the buffer.
std::vector<Chunk> Chunks(const engine::MeshData& m, std::vector<uint32_t>& idx,
                          bool byFacing = false);
constexpr size_t kFacingTriangles = 256;
// Whether every triangle of a chunk turns its back on an eye at `eye` (in
// the mesh's units): then a view that draws one side only sees none of it.
bool SeenFromBehind(const Chunk& c, glm::vec3 eye);

// The six planes of a view's frustum (a, b, c, d with a*x + b*y + c*z + d >= 0
// inside, (a, b, c) of unit length), so that what lies wholly outside is not
// sent at all.
std::array<glm::vec4, 6> Planes(const glm::mat4& m);
bool Inside(const std::array<glm::vec4, 6>& planes, glm::vec3 centre, float radius);

// The per-copy record of an instanced draw, as the lit and depth shaders read
// it (attributes 3 to 8). The kind packs the surface (0 or 1), the pattern's
// layer (under 16) and the glow: surface + 2 * layer + 32 * glow.
struct Instance {
    float model[16];  // column-major
    float color[4];
    float sizeKind[4];  // size in metres, the kind
};
float PackedKind(int surface, int layer, Glow glow);

struct FlatVertex {
    float x, y, z;
    float r, g, b, a;
};

GLuint Program(const std::string& vs, const std::string& fs);
// A shader's text as compiled: the version, the defines, the shared part.
std::string ShaderSource(const char* body, const std::string& defines = {});

inline glm::vec3 G(engine::Vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 Rgb(engine::Color c) { return {c.r, c.g, c.b}; }

// A repeatable pseudo-random number in [0, 1) for particle `i`, stream `k`.
float Hash(uint32_t i, uint32_t k);

}  // namespace render

struct Renderer::Impl {
    using Chunk = render::Chunk;
    using FlatVertex = render::FlatVertex;

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        size_t vertices = 0;
        engine::Vec3 first{};
        std::vector<Chunk> chunks;
        bool byFacing = false;  // chunked for a one-sided view (see Chunks)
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
        int layer = render::kPlainLayer;
        render::Glow glow = render::Glow::None;
        float reach = 0.0f;  // see MaterialLook
        float from = 0.0f;
        uint64_t object = 0;  // the scene object's id
        bool oneSided = false;
        // A one-sided chunk placed without turning or stretching: the
        // chunk, and where its mesh's origin lies in the world, so that a
        // view can leave it out when it sees only its back (SeenFromBehind).
        const Chunk* facing = nullptr;
        glm::vec3 shift{0.0f};
    };
    struct Lighting {
        glm::vec3 sunDir{0, -1, 0};
        glm::vec3 sunColor{1, 1, 1};
        glm::vec3 ambient{0.4f, 0.4f, 0.4f};
        glm::vec3 fogColor{0.6f, 0.7f, 0.8f};
        glm::vec3 sky{0.5f, 0.7f, 1.0f};
        float fogDensity = 0.003f;
        // After dark the light is the moon's, lamps and windows are lit and
        // nothing casts a sun shadow.
        bool night = false;
        int lightCount = 0;
        glm::vec3 lightPos[render::kMaxLights]{};
        glm::vec3 lightDir[render::kMaxLights]{};
        glm::vec3 lightColor[render::kMaxLights]{};
        glm::vec2 lightRangeSpot[render::kMaxLights]{};
        glm::mat4 lightVP{1.0f};
    };
    struct Burst {
        int plays = 0;
        double started = -100;
    };

    // The lit program of one kind of view, with its uniforms' locations.
    struct LitProgram {
        GLuint id = 0;
        bool tried = false;  // one that fails to build is not tried again each frame
        std::map<std::string, GLint> uniforms;
    };
    std::map<std::pair<bool, int>, LitProgram> litPrograms;  // by (shadow, lamps)
    LitProgram* lit = nullptr;                               // the one in use
    GLuint depth = 0, flat = 0, sky = 0, fxaa = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    // The sun's shadow of what stands still, kept between frames: each frame
    // starts from a copy of it and adds what moves (see ShadowPass).
    struct StillShadow {
        GLuint fbo = 0, depth = 0;  // a renderbuffer, copied from, never sampled
        int size = 0;
        bool valid = false;
        glm::vec3 sunDir{0.0f};
        glm::vec2 centre{0.0f};  // in the light's view, snapped to its texels
        glm::mat4 viewProj{1.0f};
        uint64_t drawn = 0;  // frame
    };
    StillShadow still;
    // What each shadow caster's object looked like, by its id.
    struct Caster {
        glm::mat4 model{1.0f};
        uint64_t stillSince = 0;  // frame it last moved in
        uint64_t seen = 0;        // frame
        bool kept = false;        // in the still shadow
    };
    std::unordered_map<uint64_t, Caster> casters;
    GLuint flatVao = 0, flatVbo = 0;
    GLuint quadVao = 0;  // no attributes: full-view pictures make their corners
    GLuint instanceVbo = 0;
    GLuint surfaces = 0;  // the texture array of the surfaces' patterns
    std::unordered_map<const engine::MeshData*, GpuMesh> meshes;
    // What a mesh view draws, but for its place (see KindOf).
    struct ViewKind {
        bool made = false;
        std::string mesh, material;
        engine::Vec3 size{};
        uint64_t generation = 0;  // of the mesh library
        const engine::MeshData* data = nullptr;
        const GpuMesh* gpu = nullptr;
        engine::Vec3 drawSize{1, 1, 1};
        int surface = 0;
        bool castsShadow = true;
        bool flatSlab = false;
        render::MaterialLook look[2];  // lower than a building, and as tall
        uint64_t seen = 0;             // frame
    };
    std::unordered_map<const engine::MeshView*, ViewKind> kinds;
    // Collect's sort keys (opaque first, nearest first, smaller first, then
    // as gathered), kept for their capacity.
    struct OrderKey {
        bool seeThrough;
        float near, radius;
        uint32_t index;
        bool operator<(const OrderKey& o) const {
            if (seeThrough != o.seeThrough) return o.seeThrough;
            if (!seeThrough && near != o.near) return near < o.near;
            if (!seeThrough && radius != o.radius) return radius < o.radius;
            return index < o.index;
        }
    };
    std::vector<OrderKey> order;
    std::vector<Item> sorted;  // likewise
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
    FrameStats* stats = nullptr;

    // A small view's own picture (see Renderer::PlaceInset).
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
    // The small views placed for this frame (Renderer::PlaceInset), by index.
    struct Placed {
        size_t inset = 0;
        int x = 0, y = 0;     // from the window's bottom-left
        uint64_t camera = 0;  // the widget camera's object
    };
    std::vector<Placed> placedInsets;
    // See kFlushTriangles: on for the main view on Mesa's software rasteriser.
    bool flushWhileDrawing = false;
    // See FramePace: on SwiftShader until the player picks a scale.
    bool paced = false;
    render::FramePace pace;
    std::chrono::steady_clock::time_point lastDraw{};
    int flushEvery = 0;  // triangles; 0: no flushes
    int flushSent = 0;
    uint64_t frame = 0;     // counts Draw calls
    bool software = false;  // see SoftwareRenderer
    double now = 0.0;       // the game time of this frame

    glm::vec3 eye{0.0f}, forward{0, 0, 1};  // the main view's, this frame
    GLuint quad = 0;                        // the program showing a picture

    // The main view drawn off screen first when the edges are smoothed or it
    // is drawn smaller than the window.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
        bool inUse = false;  // this frame
    };
    Target post;

    // The instances of one view, made and sent once, drawn batch by batch.
    struct Batch {
        const Item* item;  // the mesh and chunk they share
        GLint offset = 0;  // first instance
        GLsizei count = 0;
        bool seeThrough = false;
        // The runs of the mesh's indices drawn: the item's chunk, or the
        // chunks of one mesh view that are seen, in runs of those that lie
        // side by side in its buffer: `rangeCount` runs from `ranges` on in
        // rangeCounts and rangeOffsets.
        size_t ranges = 0, rangeCount = 1;
        GLsizei indices = 0;  // in all
    };
    std::vector<render::Instance> instances;
    std::vector<Batch> batches;
    std::vector<GLsizei> rangeCounts;       // indices of each run
    std::vector<const void*> rangeOffsets;  // where each run starts, in bytes

    // Mesh upload (MeshUpload.cpp).
    const GpuMesh* Upload(const engine::MeshData& m, bool byFacing);
    // Culling (Culling.cpp): the shown mesh views as items, sorted for drawing.
    void Collect(engine::Engine& e, glm::vec3 eye);
    const ViewKind* KindOf(engine::Engine& e, const engine::MeshView& v);
    void KeepLampsIn(const glm::mat4& viewProj);
    // Items inside the view grouped into instanced batches, sent to the GPU.
    // What is drawn near the eye only, or in a simple look far from it, keeps
    // to its distances times `reach`: 1 for the main view, less for the
    // mirrors (pictures too small to show a post 100 m off), 0 for the map
    // (no details, the simple looks). A view from a point (`eye`, not the
    // map's straight down) leaves out the one-sided chunks it sees from behind;
    // nothing is sent from further off than `sight` metres.
    void Batches(const glm::mat4& viewProj, bool shadowCasters, float reach = 1.0f,
                 const glm::vec3* eye = nullptr, float sight = std::numeric_limits<float>::max());
    // The opaque batches, or the see-through ones (blended, in their order).
    void DrawBatches(bool withMaterial, bool seeThrough);
    // Light (Lighting.cpp): sun or moon, lamps, weather.
    void Light(engine::Engine& e, glm::vec3 eye);
    float FarPlane(float limit) const;
    // Shadow pass (ShadowPass.cpp).
    void ShadowPass(glm::vec3 focus);
    void MakeShadowMap();
    // True when the still shadow must be drawn again (see ShadowPass).
    bool WatchCasters();
    void DrawShadowCasters(bool kept);
    // Main pass (MainPass.cpp).
    LitProgram* Lit(bool shadow, int lamps);
    GLint U(const char* name);
    bool UseLit(const glm::mat4& viewProj, glm::vec3 eye, bool shadowOn, int lamps);
    void DrawSky(const glm::mat4& viewProj);
    void Scene(engine::Engine& e, const glm::mat4& viewProj, glm::vec3 eye, bool extras,
               bool map = false);
    void DrawFlat(const std::vector<FlatVertex>& verts, GLenum mode, const glm::mat4& viewProj,
                  glm::vec3 eye);
    // Route lines (RouteLines.cpp).
    void AddLines(engine::Engine& e, float alpha, bool chevrons, glm::vec3 eye);
    // Particles (Particles.cpp): rain, snow, bursts, smoke and dust.
    void AddPuffs(const engine::ParticleEffect& p, float t, glm::vec3 eye,
                  std::vector<FlatVertex>& out);
    void AddParticles(engine::Engine& e, glm::vec3 eye, std::vector<FlatVertex>& points,
                      std::vector<FlatVertex>& puffs);
    // Small views (SmallViews.cpp): the minimap and the mirrors.
    glm::mat4 InsetViewProj(const Inset& v) const;
    void DrawInsetPicture(engine::Engine& e, Inset& v);
    void DrawDueInset(engine::Engine& e);
    // `under`: laid before the main view at the nearest depth, so that the
    // view's pixels there fail the depth test; else over the window.
    void ShowInset(const Inset& v, int x, int y, bool under);
    void MakeInset(Inset& v);
    void FreeInsets();
    // Surfaces (Surfaces.cpp): the patterns made at start.
    void MakeSurfaces();
    // Post pass (PostPass.cpp): where the main view is drawn, and FXAA or
    // its filtering up to the window's size.
    // `percent`: the main view's size against the window's (see engine/view_scale.h).
    void BeginMainView(int width, int height, bool smooth, int percent);
    void EndMainView(int width, int height, bool smooth);
    void FreeTarget();
};

}  // namespace window
