/*
 * Builds the menu's widgets as scene objects, each placed by a box given in its parent's units.
 * The button, label and picture builders create a child object and pass it through the same
 * placing step, then add the components that show it. A new panel is put together from these
 * pieces, and its caller fills it afterwards. Upright placements are a second pass that finds
 * children by path, so it has to follow their creation.
 */
#include "content/MenuBuild.h"
#include "game/frontend/MainMenuControllerStack.h"

namespace content {

// The box's x and y become fractions of the parent, while its width and height stay in units:
// {280, 330, 520, 60, 560, 420} gives the point (0.5, 0.786) and a size of 520 by 60. An existing
// layout is reused, so calling this again moves the object.
engine::RectLayout* At(engine::SceneObject* o, Box b) {
    auto* r = o->Get<engine::RectLayout>();
    if (!r) r = o->Add<engine::RectLayout>();
    r->Place({b.x / b.parentW, b.y / b.parentH}, {b.w, b.h});
    return r;
}

void Upright(engine::SceneObject* parent, std::initializer_list<UprightSpot> spots) {
    for (const UprightSpot& s : spots) {
        engine::SceneObject* o = parent->FindChild(s.path);
        auto* r = o ? o->Get<engine::RectLayout>() : nullptr;
        // A path that finds nothing, or an object without a layout, is passed over silently, so a
        // misspelt name just keeps its other placement.
        if (!r) continue;
        r->PlacePortrait({s.box.x / s.box.parentW, s.box.y / s.box.parentH}, {s.box.w, s.box.h});
    }
}

engine::Button* MenuButton(engine::SceneObject* parent, const std::string& name,
                           const std::string& caption, Box b) {
    engine::SceneObject* o = parent->GetEngine().CreateObject(name, parent);
    At(o, b);
    auto* label = o->Add<engine::Label>();
    label->text = caption;
    // A box 130 high gets the large caption, one 90 high the small.
    label->fontSize = b.h >= 120 ? 48 : 32;
    auto* picture = o->Add<engine::Picture>();
    picture->color = kAccentColor;
    return o->Add<engine::Button>();
}

engine::Button* MenuButton(engine::SceneObject* parent, const std::string& name,
                           const std::string& caption, Box b, engine::Component* target,
                           const std::string& operation, engine::Value argument) {
    engine::Button* button = MenuButton(parent, name, caption, b);
    button->AddAction(target, operation, std::move(argument));
    return button;
}

engine::Label* MenuLabel(engine::SceneObject* parent, const std::string& name,
                         const std::string& text, Box b, int fontSize) {
    engine::SceneObject* o = parent->GetEngine().CreateObject(name, parent);
    // Text often lies over a button, so it must let taps through.
    At(o, b)->blocksTaps = false;
    auto* label = o->Add<engine::Label>();
    label->text = text;
    label->fontSize = fontSize;
    return label;
}

engine::Picture* MenuPicture(engine::SceneObject* parent, const std::string& name, Box b,
                             engine::Color color, bool blocks) {
    engine::SceneObject* o = parent->GetEngine().CreateObject(name, parent);
    At(o, b)->blocksTaps = blocks;
    auto* picture = o->Add<engine::Picture>();
    picture->color = color;
    return picture;
}

engine::Picture* Backdrop(engine::SceneObject* parent, engine::Color color, bool blocks) {
    engine::SceneObject* o = parent->GetEngine().CreateObject("Backdrop", parent);
    auto* r = o->Add<engine::RectLayout>();
    r->Fill();
    r->blocksTaps = blocks;
    auto* picture = o->Add<engine::Picture>();
    picture->color = color;
    return picture;
}

engine::SceneObject* MenuBuild::NewPanel(int index, const std::string& name,
                                         const std::string& title) {
    engine::SceneObject* p = engine.CreateObject(name, screen);
    p->Add<engine::RectLayout>()->Fill();
    p->Get<engine::RectLayout>()->blocksTaps = false;
    Backdrop(p, kPanelColor);
    // Just below the top-centre banner, which stays up on nearly every page,
    // and right of the big banner.
    MenuLabel(p, "Title", title, {960, 150, 640, 70}, 48);
    // Upright, under the banner and the coins, across the canvas.
    Upright(p, {{"Title", {540, 300, 900, 70}}});
    // A panel whose index is outside the list is still built and returned, only not registered.
    if (index >= 0 && static_cast<size_t>(index) < panels.size())
        panels[static_cast<size_t>(index)] = p;
    p->Hide();
    return p;
}

}  // namespace content
