// game/driving: switches between the two tagged body objects ("Body" and "Body1").
#pragma once

#include "engine/component.h"
#include "engine/engine.h"

namespace kits {
class DashboardButton;
}

class TORVIK : public engine::Component {
    ENGINE_COMPONENT(TORVIK)
public:
    // Set at the start step (the last one started wins); nothing reads it.
    static TORVIK* Instance;
    // 1 shows the "Body1" object, 0 the "Body" object.
    int mode = 0;
    engine::SceneObject* interipor = nullptr;
    engine::SceneObject* interipor1 = nullptr;
    kits::DashboardButton* ChangeCamera = nullptr;

    ~TORVIK() override;
    void Bunker();

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;
};
