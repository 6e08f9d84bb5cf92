// The garage (panel 4): the truck stand seen by the garage camera. One model,
// price and specification per truck of the shared truck list, so the truck
// bought here is the one the driving scene spawns under the same number.
#include <string>
#include <vector>

#include "content/MenuBuild.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/ads/GarageSelectionUIHandler.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/PlayerSelectionController.h"
#include "kits/extras/Text3D.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckLooks.h"

namespace content {

namespace {

using engine::SceneObject;
using engine::Vec3;

// The truck's name board and its spawn effect stand in the 3D set, where the
// see-through panels of the mode, level and weather choices would let them
// shine through: they show only while the garage panel itself is open.
class GarageOnlyObjects : public engine::Component {
    ENGINE_COMPONENT(GarageOnlyObjects)
public:
    // Held by handle: when the menu scene is torn down the panel may be
    // disabled after these are already gone.
    std::vector<engine::Ref<SceneObject>> objects;

protected:
    void OnEnable() override {
        for (const engine::Ref<SceneObject>& o : objects)
            if (o) o->Show();
    }
    void OnDisable() override {
        for (const engine::Ref<SceneObject>& o : objects)
            if (o) o->Hide();
    }
};

SceneObject* Part(engine::Engine& e, SceneObject* parent, const std::string& name, Vec3 at,
                  Vec3 size, const std::string& mesh, engine::Color color) {
    SceneObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition(at);
    auto* view = o->Add<engine::MeshView>();
    view->mesh = mesh;
    view->size = size;
    view->material = {name, color};
    return o;
}

// A display model of a truck, the driving scene's proportions without its
// physics: it only stands on the turntable.
SceneObject* TruckModel(engine::Engine& e, SceneObject* parent, const TruckEntry& truck,
                        int index) {
    const kits::TruckSpec& spec = truck.spec;
    SceneObject* root = e.CreateObject("Truck" + std::to_string(index), parent);
    const float frameBottom = spec.wheelRadius + spec.groundClearance;
    // The rails between the wheels, as on the road.
    Vec3 rails = spec.chassisSize;
    rails.x = std::clamp(spec.trackWidth - 0.7f, 0.6f, spec.chassisSize.x);
    Part(e, root, "Frame", {0, frameBottom + spec.chassisSize.y * 0.5f, 0}, rails, "box",
         {0.2f, 0.2f, 0.22f, 1});
    static constexpr const char* kWheels[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const auto centers = kits::TruckWheelCenters(spec);
    const float d = spec.wheelRadius * 2.0f;
    for (int w = 0; w < 4; ++w)
        Part(e, root, kWheels[w], centers[static_cast<size_t>(w)], {0.45f, d, d}, "wheel",
             {0.05f, 0.05f, 0.05f, 1});
    kits::AddTruckLooks(e, root, spec, truck.look);
    root->Hide();
    return root;
}

// A specification bar: its name, an empty track and the fill over it.
engine::Picture* SpecBar(SceneObject* parent, const std::string& name, const std::string& caption,
                         float y) {
    MenuLabel(parent, name + "Label", caption, {110, y, 180, 50, 520, 560}, 28);
    MenuPicture(parent, name + "Track", {340, y, 300, 34, 520, 560}, {0.05f, 0.05f, 0.07f, 1});
    engine::Picture* fill = MenuPicture(parent, name, {340, y, 300, 34, 520, 560}, kAccentColor);
    fill->fillAmount = 0.0f;
    return fill;
}

}  // namespace

void BuildGarage(MenuBuild& b) {
    engine::Engine& e = b.engine;

    // The stand, in the menu's 3D set in front of the garage camera.
    SceneObject* stand = e.CreateObject("Garage", b.world);
    Part(e, stand, "Turntable", {0, 0.1f, 0}, {11, 0.2f, 11}, "cylinder", {0.3f, 0.3f, 0.34f, 1});
    Part(e, stand, "Floor", {0, -0.05f, 0}, {60, 0.1f, 60}, "box", {0.16f, 0.16f, 0.18f, 1});
    SceneObject* spot = e.CreateObject("TruckSpawnPosition", stand);
    spot->SetLocalPosition({0, 0.2f, 0});
    // Turned three-quarters toward the camera, so cab and flank both show.
    spot->SetLocalRotation(engine::Quat::Euler(0, -150, 0));
    SceneObject* effect = e.CreateObject("SpawnEffect", stand);
    effect->SetLocalPosition({0, 0.3f, 0});
    auto* particles = effect->Add<engine::ParticleEffect>();
    particles->effect = "garage_spawn";
    SceneObject* nameBoard = e.CreateObject("TruckName", stand);
    nameBoard->SetLocalPosition({0, 5.2f, 0});
    auto* name = nameBoard->Add<kits::Text3D>();
    name->characterSize = 0.8f;

    SceneObject* p = b.NewPanel(panel::kGarage, "GaragePanel", "GARAGE");
    p->Add<GarageSelectionUIHandler>();
    // The trucks stand behind the panel: its backdrop stays to catch stray
    // presses but lets the garage show through.
    if (SceneObject* backdrop = p->FindChild("Backdrop"))
        if (auto* picture = backdrop->Get<engine::Picture>()) picture->color.a = 0.0f;

    nameBoard->Hide();
    effect->Hide();
    p->Add<GarageOnlyObjects>()->objects = {engine::Ref<SceneObject>(nameBoard),
                                            engine::Ref<SceneObject>(effect)};

    auto* garage = p->Add<PlayerSelectionController>();
    garage->playerSpawnPosition = spot;
    garage->spawnParticle = particles;
    garage->truckNameText = name;
    garage->shinyMaterial = {"shiny", {1.0f, 0.9f, 0.4f, 1.0f}};

    // The specification card on the left.
    engine::Picture* card = MenuPicture(p, "SpecsPanel", {330, 560, 520, 560}, kDialogColor);
    SceneObject* specs = &card->Object();
    MenuLabel(specs, "SpecsTitle", "SPECIFICATIONS", {260, 60, 480, 60, 520, 560}, 32);
    garage->carSpecsFillBars = {SpecBar(specs, "SpeedBar", "SPEED", 180),
                                SpecBar(specs, "PowerBar", "POWER", 290),
                                SpecBar(specs, "HandlingBar", "HANDLING", 400)};

    // One pick button per truck on the right, the truck list's order.
    const auto& trucks = b.data.trucks;
    const float step =
        std::min(130.0f, 640.0f / static_cast<float>(std::max<size_t>(trucks.size(), 1)));
    for (size_t i = 0; i < trucks.size(); ++i) {
        const TruckEntry& t = trucks[i];
        const int index = static_cast<int>(i);
        garage->players.push_back(TruckModel(e, stand, t, index));
        garage->playerPrices.push_back(t.price);
        engine::Button* pick = MenuButton(
            p, "TruckButton" + std::to_string(i + 1), t.name,
            {1700, 260 + step * static_cast<float>(i), 300, step - 20}, garage, "Players", index);
        pick->Object().Get<engine::Picture>()->color = kDialogColor;
        PlayerSelectionController::CarSpecs s;
        s.truckName = t.name;
        s.speed = t.speedBar;
        s.power = t.powerBar;
        s.handling = t.handlingBar;
        s.TruckBtn = &pick->Object();
        garage->carSpecs.push_back(s);
    }

    // Price, lock and the one button that goes on: Buy for a locked truck,
    // Play for an owned one. Both stand on the same spot; one shows at a time.
    // The row stays clear of the banner along the bottom edge.
    garage->lockIcon = &MenuPicture(p, "LockIcon", {960, 680, 80, 80}, kDialogColor)->Object();
    garage->lockIcon->Get<engine::Picture>()->sprite = "lock";
    garage->priceText = MenuLabel(p, "PriceText", "", {960, 760, 400, 70}, 44);
    garage->successText =
        &MenuLabel(p, "SuccessText", "TRUCK UNLOCKED!", {960, 600, 600, 70}, 44)->Object();
    garage->buyButton =
        &MenuButton(p, "BuyButton", "BUY", {960, 880, 380, 130}, garage, "BuyPlayer")->Object();
    garage->playButton =
        &MenuButton(p, "PlayButton", "PLAY", {960, 880, 380, 130}, garage, "SelectPlayer")
             ->Object();
    MenuButton(p, "PrevButton", "<", {620, 880, 160, 130}, garage, "Prev");
    MenuButton(p, "NextButton", ">", {1300, 880, 160, 130}, garage, "Next");
    MenuButton(p, "BackButton", "BACK", {150, 80, 220, 90}, garage, "BackClicked");
}

}  // namespace content
