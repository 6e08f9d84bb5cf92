// game/driving: plays the career levels' cutscenes with the driving HUD and
// cameras switched off, and freezes the game for the cargo-exchange prompt.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

namespace kits {
class CutscenePlayer;
}

class CutscenesController : public engine::Component {
    ENGINE_COMPONENT(CutscenesController)
public:
    // 0: tanker of level index 1, 1: tanker of level index 8, 2: cargo
    // exchange of level index 11, 3: trailer attach of level index 12.
    std::vector<kits::CutscenePlayer*> cutScenes;

    ~CutscenesController() override;
    static CutscenesController* Instance();

    void StartCutScene(kits::CutscenePlayer* cutScene);
    void EndCutScene();
    void Level12ShowOK();
    void Level12OKPressed();

    void RegisterOperations(engine::OperationTable& t) override;

private:
    static engine::Ref<CutscenesController> _instance;
};
