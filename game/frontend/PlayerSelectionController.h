// game/frontend: the truck garage. It shows one truck at a time on the display
// spot with its name and three specification bars; an owned truck offers
// Play, a locked one its price and Buy. The garage always deals with the
// truck that is shown: Next and Prev move the shown truck, and Buy and Play
// act on it.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "kits/extras/Text3D.h"

class PlayerSelectionController : public engine::Component {
    ENGINE_COMPONENT(PlayerSelectionController)
public:
    struct CarSpecs {
        std::string truckName;
        float speed = 0.0f;     // bar fill 0..1
        float power = 0.0f;     // bar fill 0..1
        float handling = 0.0f;  // bar fill 0..1
        engine::SceneObject* PriceImage = nullptr;
        engine::SceneObject* TruckBtn = nullptr;
    };

    std::vector<engine::SceneObject*> players;
    std::vector<int> playerPrices;
    std::vector<engine::SceneObject*> lockIcons;
    engine::SceneObject* lockIcon = nullptr;
    engine::SceneObject* playButton = nullptr;
    engine::SceneObject* buyButton = nullptr;
    engine::Label* priceText = nullptr;
    engine::SceneObject* playerSpawnPosition = nullptr;
    int currentPlayerIndex = 0;
    int lastPlayerIndex = 0;
    engine::ParticleEffect* spawnParticle = nullptr;
    std::vector<CarSpecs> carSpecs;
    // 0 speed, 1 power, 2 handling.
    std::vector<engine::Picture*> carSpecsFillBars;
    kits::Text3D* truckNameText = nullptr;
    engine::SceneObject* successText = nullptr;
    engine::Material shinyMaterial;

    ~PlayerSelectionController() override;
    static PlayerSelectionController* Instance();

    void ShowPlayer(int playerIndex);
    void Next();
    void Prev();
    void Players(int index);
    void CheckIfUnlocked(int playerIndex);
    void BuyPlayer();
    void SelectPlayer();
    void BackClicked();
    void DisableGarageCamera();
    void LoadGameplay();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    void FillSpecs();
    engine::Routine Lerp(engine::Picture* slider, float fillAmount, float lerpDuration);
    static engine::Ref<PlayerSelectionController> _instance;
};
