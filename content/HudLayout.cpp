#include "content/HudLayout.h"

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace content {

namespace {

using engine::RectLayout;
using engine::SceneObject;

RectLayout* RectFor(SceneObject& o) {
    RectLayout* r = o.Get<RectLayout>();
    return r ? r : o.Add<RectLayout>();
}

}  // namespace

void Place(SceneObject& o, const Spot& s) {
    RectLayout* r = RectFor(o);
    r->Place(s.anchor, s.size, s.at, s.pivot);
    r->blocksTaps = s.taps;
}

void Fill(SceneObject& o, float margin, bool taps) {
    RectLayout* r = RectFor(o);
    r->Fill(margin);
    r->blocksTaps = taps;
}

void MakeScreen(SceneObject& root, int sortOrder) {
    auto* screen = root.Get<engine::Screen>();
    (screen ? screen : root.Add<engine::Screen>())->sortOrder = sortOrder;
    RectFor(root)->Fill();
}

void LayOutFuelCell(SceneObject& cell, int index) {
    RectLayout* r = RectFor(cell);
    r->Place(hud_layout::kLeft, {44, 28}, {10.0f + 52.0f * static_cast<float>(index), 0},
             hud_layout::kLeft);
    r->blocksTaps = false;
}

void AddCaption(engine::Engine& e, SceneObject& parent, const char* name, const char* text,
                const Spot& spot, int fontSize) {
    SceneObject* o = e.CreateObject(name, &parent);
    auto* label = o->Add<engine::Label>();
    label->text = text;
    label->fontSize = fontSize;
    Place(*o, spot);
}

void CaptionControl(SceneObject& o, const char* text) {
    auto* label = o.Add<engine::Label>();
    label->text = text;
    label->fontSize = 32;
}

}  // namespace content
