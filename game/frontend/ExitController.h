// game/frontend: quits the app from the exit confirmation.
#pragma once

#include "engine/component.h"

class ExitController : public engine::Component {
    ENGINE_COMPONENT(ExitController)
public:
    void QuitGame();
    void RegisterOperations(engine::OperationTable& t) override;
};
