#include "content/driving/BuildKit.h"

#include "engine/physics.h"
#include "game/state/MyPrefsController.h"

namespace content::driving {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

// Which road surface a loose cargo piece may touch without failing the
// level: none. Roads and the open ground around them are all on the layer
// "Road", so a piece that slides off the trailer fails the drive wherever it
// lands; buildings, trucks and trailers stay on "Default".
constexpr const char* kRoadLayer = "Road";

const Color kZoneColors[] = {{0.1f, 0.9f, 0.2f, 0.5f}, {1.0f, 0.8f, 0.1f, 0.5f}};

}  // namespace

engine::Quat Yaw(float degrees) { return engine::Quat::AxisAngle(Vec3::Up(), degrees); }

engine::Action Signal(engine::Component* target, const char* operation) {
    engine::Action a;
    a.target = target;
    a.operation = operation;
    return a;
}

BuildKit::BuildKit(engine::Engine& engine, const GameData& gameData) : e(engine), data(gameData) {
    roadLayer = e.GetPhysics().LayerNamed(kRoadLayer);
    mode = MyPrefsController::GetCurrentMode();
    level = MyPrefsController::GetCurrentLevel();
    if (level < 0 || level >= kLevelCount) level = 0;
}

SceneObject* BuildKit::Root(const std::string& name, bool shown) {
    SceneObject* o = e.CreateObject(name);
    if (!shown) o->Hide();
    return o;
}

SceneObject* BuildKit::Child(SceneObject* parent, const std::string& name, Vec3 local, bool shown) {
    SceneObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition(local);
    if (!shown) o->Hide();
    return o;
}

engine::Label* BuildKit::Text(SceneObject* parent, const std::string& name, const std::string& text,
                              int fontSize, Vec3 local) {
    auto* l = Child(parent, name, local)->Add<engine::Label>();
    l->text = text;
    l->fontSize = fontSize;
    return l;
}

engine::Picture* BuildKit::Picture(SceneObject* o, const std::string& sprite, Color color) {
    auto* p = o->Add<engine::Picture>();
    p->sprite = sprite;
    p->color = color;
    return p;
}

engine::Button* BuildKit::MakeButton(SceneObject* parent, const std::string& name,
                                     const std::string& caption, Vec3 local, bool shown) {
    SceneObject* o = Child(parent, name, local, shown);
    Picture(o, "button");
    o->Add<engine::Label>()->text = caption;
    return o->Add<engine::Button>();
}

engine::SoundSource* BuildKit::Sound(SceneObject* parent, const std::string& name,
                                     const std::string& clip, bool loop, float length,
                                     bool playOnStart) {
    auto* s = Child(parent, name)->Add<engine::SoundSource>();
    s->clip = clip;
    s->loop = loop;
    s->clipLength = length;
    s->playOnStart = playOnStart;
    return s;
}

engine::MeshView* BuildKit::View(SceneObject* o, const std::string& mesh, Vec3 size,
                                 const std::string& material, Color color) {
    auto* v = o->Add<engine::MeshView>();
    v->mesh = mesh;
    v->size = size;
    v->material = {material, color};
    return v;
}

SceneObject* BuildKit::StaticBox(SceneObject* parent, const std::string& name, Vec3 base, Vec3 size,
                                 float yaw, int layer, const std::string& material, Color color) {
    SceneObject* o = e.CreateObject(name, parent);
    o->layer = layer;
    o->SetPositionAndRotation(base, Yaw(yaw));
    auto* c = o->Add<engine::BoxCollider>();
    c->size = size;
    c->center = {0, size.y * 0.5f, 0};
    View(o, "box", size, material, color);
    return o;
}

SceneObject* BuildKit::Zone(SceneObject* parent, const ZoneData& z, const std::string& name) {
    SceneObject* o = e.CreateObject(name, parent);
    o->tag = z.tag;
    o->SetPositionAndRotation(z.position, Yaw(z.yaw));
    auto* c = o->Add<engine::BoxCollider>();
    c->isTrigger = true;
    c->size = z.size;
    View(o, "zone", {z.size.x, 0.05f, z.size.z}, "Zone" + z.tag,
         kZoneColors[z.tag == "ParkingPoint" ? 0 : 1]);
    return o;
}

SceneObject* BuildKit::Placed(SceneObject* parent, const std::string& name, const Placement& p) {
    SceneObject* o = e.CreateObject(name, parent);
    o->SetPositionAndRotation(p.position, Yaw(p.yaw));
    return o;
}

}  // namespace content::driving
