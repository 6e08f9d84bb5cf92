// engine/mesh: named triangle meshes that content builds (the road surface,
// terrain) for a window to draw. A `MeshView` whose mesh names an entry here
// draws that entry; other names are the window's own generated shapes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      // one per position; empty: the window computes them
    std::vector<Color> colors;      // one per position; empty: the material's colour
    std::vector<uint32_t> indices;  // three per triangle
};

class MeshLibrary {
public:
    // Replaces any mesh of that name. A scene load keeps the library: builders
    // put their meshes again when they build.
    void Put(std::string name, MeshData mesh) {
        meshes_[std::move(name)] = std::move(mesh);
        ++generation_;
    }
    const MeshData* Find(std::string_view name) const {
        auto it = meshes_.find(name);
        return it == meshes_.end() ? nullptr : &it->second;
    }
    void Clear() {
        meshes_.clear();
        ++generation_;
    }
    // Changes whenever a mesh is put or the library cleared, so that what
    // was worked out from its meshes can tell it is still good.
    uint64_t Generation() const { return generation_; }
    const std::map<std::string, MeshData, std::less<>>& All() const { return meshes_; }

private:
    std::map<std::string, MeshData, std::less<>> meshes_;
    uint64_t generation_ = 0;
};

}  // namespace engine
