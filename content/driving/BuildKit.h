// content/driving: the driving scene's builder, one file per part (world,
// HUD, panels, levels, wiring). BuildKit is what every part builds with: the
// engine, the game data, this drive's stored choices and the small makers of
// objects and widgets.
#pragma once

#include <string>

#include "content/GameData.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "engine/ui.h"

namespace content::driving {

engine::Quat Yaw(float degrees);
// An operation of `target` called by name (a cutscene's signal).
engine::Action Signal(engine::Component* target, const char* operation);

struct BuildKit {
    BuildKit(engine::Engine& engine, const GameData& gameData);

    engine::Engine& e;
    const GameData& data;
    // The physics layer of the roads and the ground: a cargo piece touching
    // it fails the level.
    int roadLayer = 0;
    // The stored choices of this drive; the controllers read them again
    // themselves, these only pick the data (fuel, reward, arrow) to set.
    int mode = 0;
    int level = 0;

    const WorldData& world() const { return data.world; }

    engine::SceneObject* Root(const std::string& name, bool shown = true);
    engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name,
                               engine::Vec3 local = {}, bool shown = true);
    engine::Label* Text(engine::SceneObject* parent, const std::string& name,
                        const std::string& text, int fontSize = 24, engine::Vec3 local = {});
    engine::Picture* Picture(engine::SceneObject* o, const std::string& sprite,
                             engine::Color color = {});
    engine::Button* MakeButton(engine::SceneObject* parent, const std::string& name,
                               const std::string& caption, engine::Vec3 local = {},
                               bool shown = true);
    engine::SoundSource* Sound(engine::SceneObject* parent, const std::string& name,
                               const std::string& clip, bool loop, float length,
                               bool playOnStart = false);
    engine::MeshView* View(engine::SceneObject* o, const std::string& mesh, engine::Vec3 size,
                           const std::string& material, engine::Color color);
    // A solid static box standing on the ground at `base` (centre of its footprint).
    engine::SceneObject* StaticBox(engine::SceneObject* parent, const std::string& name,
                                   engine::Vec3 base, engine::Vec3 size, float yaw, int layer,
                                   const std::string& material, engine::Color color);
    // A trigger zone tagged and coloured after its data's tag.
    engine::SceneObject* Zone(engine::SceneObject* parent, const ZoneData& z,
                              const std::string& name);
    engine::SceneObject* Placed(engine::SceneObject* parent, const std::string& name,
                                const Placement& p);
};

}  // namespace content::driving
