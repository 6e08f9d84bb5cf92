#include "kits/replay/GhostTruck.h"

#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene_object.h"

namespace kits {

GhostSettings& GhostSettings::Instance() {
    static GhostSettings settings;
    return settings;
}

std::filesystem::path BestRunFile(const std::filesystem::path& folder, int levelIndex) {
    return folder / ("best-level-" + std::to_string(levelIndex + 1) + ".replay");
}

float GhostTruck::DriveSeconds() const { return static_cast<float>(GetEngine().Time() - start_); }

// The drive's clock starts when its scene is built, the ghost's with it.
void GhostTruck::OnCreate() { start_ = GetEngine().Time(); }

void GhostTruck::Update() {
    engine::Vec3 p;
    engine::Quat q;
    const bool on = GhostAt(track, DriveSeconds(), p, q);
    if (on) {
        Object().SetPosition(p);
        Object().SetRotation(q);
    }
    if (body && body->Shown() != on) body->SetShown(on);
}

engine::SceneObject* AddGhostTruck(engine::Engine& engine, int levelIndex) {
    const GhostSettings& settings = GhostSettings::Instance();
    if (settings.folder.empty()) return nullptr;
    const std::filesystem::path file = BestRunFile(settings.folder, levelIndex);
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream bytes;
    bytes << in.rdbuf();
    DriveTape tape;
    const TapeError e = DecodeTape(bytes.str(), settings.buildId, tape);
    if (e != TapeError::None) {
        engine::Log("no ghost from " + file.string() + ": " + TapeErrorText(e));
        return nullptr;
    }
    if (tape.ghost.empty()) return nullptr;

    engine::SceneObject* root = engine.CreateObject("Ghost");
    auto* ghost = root->Add<GhostTruck>();
    ghost->track = std::move(tape.ghost);
    ghost->body = engine.CreateObject("Body", root);
    const engine::Color look{0.55f, 0.8f, 1.0f, 0.35f};
    struct Part {
        const char* name;
        engine::Vec3 size, at;
    };
    // The shape of a tractor unit, near enough at a glance: frame, cab, wheels.
    for (const Part& part : {Part{"Frame", {2.4f, 0.9f, 7.0f}, {0, 1.0f, -0.2f}},
                             Part{"Cab", {2.4f, 2.1f, 2.2f}, {0, 2.4f, 2.2f}}}) {
        engine::SceneObject* o = engine.CreateObject(part.name, ghost->body);
        o->SetLocalPosition(part.at);
        auto* view = o->Add<engine::MeshView>();
        view->size = part.size;
        view->material = {"Ghost", look};
    }
    engine::Vec3 p;
    engine::Quat q;
    if (GhostAt(ghost->track, 0, p, q)) {
        root->SetPosition(p);
        root->SetRotation(q);
    }
    ghost->body->Hide();
    return root;
}

}  // namespace kits
