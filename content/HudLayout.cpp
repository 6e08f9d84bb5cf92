#include "content/HudLayout.h"

#include <string>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/theme.h"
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
    if (s.upright) r->PlacePortrait(s.uprightAnchor, s.uprightSize, s.uprightAt, s.uprightPivot);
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
    r->Place(hud_layout::kBottomLeft, {36, 24}, {64.0f + 42.0f * static_cast<float>(index), -10},
             hud_layout::kBottomLeft);
    r->blocksTaps = false;
}

void LabelFuelGauge(engine::Engine& e, SceneObject& gauge) {
    SceneObject* icon = e.CreateObject("Icon", &gauge);
    icon->Add<engine::Picture>()->sprite = "icon_fuel";
    RectLayout* r = RectFor(*icon);
    r->Place(hud_layout::kLeft, {52, 52}, {8, 0}, hud_layout::kLeft);
    r->blocksTaps = false;
    SceneObject* caption = e.CreateObject("Caption", &gauge);
    auto* l = caption->Add<engine::Label>();
    l->text = "FUEL";
    l->fontSize = 22;
    RectLayout* c = RectFor(*caption);
    c->Place(hud_layout::kTopLeft, {120, 28}, {64, 6}, hud_layout::kTopLeft);
    c->blocksTaps = false;
}

void SetButtonIcon(SceneObject& button, const char* name, bool accent) {
    if (auto* p = button.Get<engine::Picture>()) {
        p->sprite = std::string("button_") + name;
        if (accent) p->color = engine::theme::kAccent;
    }
}

void SetCaptionIcon(SceneObject& caption, const char* name) {
    if (!caption.Get<engine::Picture>())
        caption.Add<engine::Picture>()->sprite = std::string("icon_") + name;
}

SceneObject* AddCaption(engine::Engine& e, SceneObject& parent, const char* name, const char* text,
                        const Spot& spot, int fontSize) {
    SceneObject* o = e.CreateObject(name, &parent);
    auto* label = o->Add<engine::Label>();
    label->text = text;
    label->fontSize = fontSize;
    Place(*o, spot);
    return o;
}

void CaptionControl(SceneObject& o, const char* text) {
    auto* label = o.Add<engine::Label>();
    label->text = text;
    label->fontSize = 32;
}

}  // namespace content
