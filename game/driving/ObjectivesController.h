// game/driving: the objective panel that types the drive's objective one
// character at a time and offers its OK button once the text is written.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/sound.h"
#include "engine/ui.h"

class ObjectivesController : public engine::Component {
    ENGINE_COMPONENT(ObjectivesController)
public:
    engine::SceneObject* objectivesPanel = nullptr;
    engine::Label* objectiveTextField = nullptr;
    engine::SceneObject* objectivesOKButton = nullptr;
    engine::SoundSource* typeSound = nullptr;

private:
    engine::RoutineHandle typeLineCoroutine;
    std::string lines;

public:
    ~ObjectivesController() override;
    static ObjectivesController* Instance();

    void WriteObjective(std::string linesToType);

    void RegisterOperations(engine::OperationTable& t) override;

private:
    engine::Routine TypeLine();
    static engine::Ref<ObjectivesController> _instance;
};
