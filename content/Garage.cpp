// The garage (panel 4): the truck stand seen by the garage camera. One model,
// price and specification per truck of the shared truck list, so the truck
// bought here is the one the driving scene spawns under the same number.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "content/MenuBuild.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/ads/GarageSelectionUIHandler.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/PlayerSelectionController.h"
#include "game/state/MyPrefsController.h"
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

// The turntable turns slowly under the truck in the menu and the garage
// alike, so the player sees the truck from every side without a control.
class SlowTurn : public engine::Component {
    ENGINE_COMPONENT(SlowTurn)
public:
    float degreesPerSecond = 9.0f;

protected:
    void Update() override {
        angle_ = std::fmod(angle_ + degreesPerSecond * GetEngine().DeltaTime(), 360.0f);
        Object().SetLocalRotation(engine::Quat::Euler(0, angle_, 0));
    }

private:
    float angle_ = 0.0f;
};

// Before the garage is first opened its controller has not shown a truck,
// so the menu puts the stored truck on the turntable itself: the main menu
// shows what the player drives. A stored truck outside the list shows
// truck 0, as the garage does.
class MenuTruckStand : public engine::Component {
    ENGINE_COMPONENT(MenuTruckStand)
public:
    std::vector<SceneObject*> models;
    SceneObject* spot = nullptr;

protected:
    void Start() override {
        int shown = MyPrefsController::GetCurrentPlayer();
        if (shown < 0 || shown >= static_cast<int>(models.size())) shown = 0;
        for (size_t i = 0; i < models.size(); ++i) {
            if (static_cast<int>(i) != shown) continue;
            models[i]->SetPositionAndRotation(spot->Position(), spot->Rotation());
            models[i]->Show();
        }
    }
};

// The truck list's second line: "OWNED" or the price, read from the store
// each frame so a purchase shows at once.
class TruckListPrices : public engine::Component {
    ENGINE_COMPONENT(TruckListPrices)
public:
    std::vector<engine::Label*> lines;  // by truck index
    std::vector<int> prices;

protected:
    void Update() override {
        for (size_t i = 0; i < lines.size() && i < prices.size(); ++i) {
            const bool owned = MyPrefsController::CheckIfPlayerUnlocked(static_cast<int>(i)) == 1;
            lines[i]->text = owned ? "OWNED" : std::to_string(prices[i]) + " COINS";
            lines[i]->color = owned ? engine::Color{0.45f, 0.9f, 0.5f, 1} : kAccentColor;
        }
    }
};

// The brakes bar: the truck data has four bars and the controller fills
// three. It runs in step with the speed bar's animation, for the truck
// whose model is shown.
class BrakesBar : public engine::Component {
    ENGINE_COMPONENT(BrakesBar)
public:
    PlayerSelectionController* garage = nullptr;
    engine::Picture* bar = nullptr;
    std::vector<float> brakes;  // by truck index

protected:
    void Update() override {
        if (!garage || !bar || garage->carSpecsFillBars.empty() || !garage->carSpecsFillBars[0])
            return;
        for (size_t i = 0; i < garage->players.size() && i < brakes.size(); ++i) {
            if (!garage->players[i] || !garage->players[i]->Shown()) continue;
            const float speed = i < garage->carSpecs.size() ? garage->carSpecs[i].speed : 0.0f;
            const float progress =
                speed > 0.0f
                    ? std::clamp(garage->carSpecsFillBars[0]->fillAmount / speed, 0.0f, 1.0f)
                    : 1.0f;
            bar->fillAmount = brakes[i] * progress;
            return;
        }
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

// The room the turntable stands in: a concrete floor, a back wall and two
// side walls with light strips, a key light from above the camera and two
// lamps that pick the truck out from the walls.
void BuildShowroom(engine::Engine& e, SceneObject* stand) {
    e.Render().sky = {"ShowroomSky", {0.1f, 0.12f, 0.16f, 1}};
    e.Render().ambient = {0.42f, 0.43f, 0.47f, 1};
    Part(e, stand, "Floor", {0, -0.05f, 0}, {80, 0.1f, 80}, "box", {0.36f, 0.37f, 0.4f, 1});
    SceneObject* walls = e.CreateObject("Backdrop", stand);
    Part(e, walls, "BackWall", {0, 10, 24}, {80, 20, 0.5f}, "box", {0.2f, 0.24f, 0.32f, 1});
    Part(e, walls, "LeftWall", {-26, 10, 0}, {0.5f, 20, 80}, "box", {0.22f, 0.26f, 0.34f, 1});
    Part(e, walls, "RightWall", {26, 10, 0}, {0.5f, 20, 80}, "box", {0.22f, 0.26f, 0.34f, 1});
    const struct {
        const char* name;
        Vec3 at, size;
    } kStrips[] = {{"StripBack", {0, 6, 23.6f}, {80, 0.35f, 0.2f}},
                   {"StripLeft", {-25.6f, 6, 0}, {0.2f, 0.35f, 80}},
                   {"StripRight", {25.6f, 6, 0}, {0.2f, 0.35f, 80}}};
    for (const auto& strip : kStrips) {
        SceneObject* o =
            Part(e, walls, strip.name, strip.at, strip.size, "box", {1.0f, 0.72f, 0.25f, 1});
        o->Get<engine::MeshView>()->material.name = "GlowStrip";
    }
    SceneObject* sun = e.CreateObject("KeyLight", stand);
    sun->SetLocalRotation(engine::Quat::Euler(50, 20, 0));
    auto* key = sun->Add<engine::Light>();
    key->color = {1.0f, 0.96f, 0.9f, 1};
    key->intensity = 0.75f;
    const Vec3 kLamps[] = {{-7, 8, -6}, {8, 7, -4}};
    for (size_t i = 0; i < std::size(kLamps); ++i) {
        SceneObject* o = e.CreateObject("Lamp" + std::to_string(i + 1), stand);
        o->SetLocalPosition(kLamps[i]);
        auto* lamp = o->Add<engine::Light>();
        lamp->kind = engine::Light::Kind::Point;
        lamp->color = {1.0f, 0.92f, 0.8f, 1};
        lamp->intensity = 0.6f;
        lamp->range = 22.0f;
    }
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

    // The showroom, in the menu's 3D set: seen by the menu camera behind the
    // main menu and by the garage camera in the garage.
    SceneObject* stand = e.CreateObject("Garage", b.world);
    BuildShowroom(e, stand);
    SceneObject* turntable = Part(e, stand, "Turntable", {0, 0.1f, 0}, {11, 0.2f, 11}, "cylinder",
                                  {0.42f, 0.43f, 0.47f, 1});
    turntable->Add<SlowTurn>();
    Part(e, turntable, "Rim", {0, 0.0f, 0}, {11.6f, 0.12f, 11.6f}, "cylinder",
         {0.95f, 0.62f, 0.1f, 1});
    // On the turntable, so the shown truck turns with it.
    SceneObject* spot = e.CreateObject("TruckSpawnPosition", turntable);
    spot->SetLocalPosition({0, 0.1f, 0});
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

    // The specification card on the left, clear of the truck in the middle.
    engine::Picture* card = MenuPicture(p, "SpecsPanel", {330, 560, 520, 560}, kDialogColor);
    SceneObject* specs = &card->Object();
    MenuLabel(specs, "SpecsTitle", "SPECIFICATIONS", {260, 60, 480, 60, 520, 560}, 32);
    garage->carSpecsFillBars = {SpecBar(specs, "SpeedBar", "SPEED", 160),
                                SpecBar(specs, "PowerBar", "POWER", 260),
                                SpecBar(specs, "HandlingBar", "HANDLING", 360)};
    auto* brakes = p->Add<BrakesBar>();
    brakes->garage = garage;
    brakes->bar = SpecBar(specs, "BrakesBar", "BRAKES", 460);

    // One pick button per truck on the right, the truck list's order: its
    // name and whether it is owned or what it costs.
    const auto& trucks = b.data.trucks;
    const float step =
        std::min(130.0f, 640.0f / static_cast<float>(std::max<size_t>(trucks.size(), 1)));
    auto* prices = p->Add<TruckListPrices>();
    for (size_t i = 0; i < trucks.size(); ++i) {
        const TruckEntry& t = trucks[i];
        const int index = static_cast<int>(i);
        garage->players.push_back(TruckModel(e, turntable, t, index));
        garage->playerPrices.push_back(t.price);
        const float h = step - 20;
        engine::Button* pick = MenuButton(p, "TruckButton" + std::to_string(i + 1), "",
                                          {1700, 260 + step * static_cast<float>(i), 300, h},
                                          garage, "Players", index);
        pick->Object().Get<engine::Picture>()->color = kDialogColor;
        MenuLabel(&pick->Object(), "Name", t.name, {150, h * 0.36f, 280, h * 0.45f, 300, h}, 32);
        prices->lines.push_back(
            MenuLabel(&pick->Object(), "Price", "", {150, h * 0.74f, 280, h * 0.36f, 300, h}, 24));
        prices->prices.push_back(t.price);
        brakes->brakes.push_back(t.brakeBar);
        PlayerSelectionController::CarSpecs s;
        s.truckName = t.name;
        s.speed = t.speedBar;
        s.power = t.powerBar;
        s.handling = t.handlingBar;
        s.TruckBtn = &pick->Object();
        garage->carSpecs.push_back(s);
        // Upright, the list stands right of the data card along the foot.
        Upright(
            p, {{pick->Object().name.c_str(), {810, 1400 + step * static_cast<float>(i), 300, h}}});
    }

    auto* menuStand = stand->Add<MenuTruckStand>();
    menuStand->models = garage->players;
    menuStand->spot = spot;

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
    // Upright, the truck turns in the middle with its price, lock and the
    // buttons under it, the data card and the truck list along the foot.
    Upright(p, {{"BackButton", {150, 165, 240, 90}},
                {"SpecsPanel", {290, 1620, 520, 560}},
                {"SuccessText", {540, 1000, 600, 70}},
                {"LockIcon", {540, 1070, 80, 80}},
                {"PriceText", {540, 1150, 400, 70}},
                {"BuyButton", {540, 1250, 380, 130}},
                {"PlayButton", {540, 1250, 380, 130}},
                {"PrevButton", {200, 1250, 160, 130}},
                {"NextButton", {880, 1250, 160, 130}}});
}

}  // namespace content
