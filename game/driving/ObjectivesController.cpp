#include "game/driving/ObjectivesController.h"

#include "game/common/Singleton.h"
#include "game/common/TextUnits.h"

engine::Ref<ObjectivesController> ObjectivesController::_instance;

ObjectivesController::~ObjectivesController() { ForgetInstance(_instance); }

ObjectivesController* ObjectivesController::Instance() { return FindInstance(_instance); }

void ObjectivesController::WriteObjective(std::string linesToType) {
    if (objectivesPanel) objectivesPanel->Show();
    if (objectivesOKButton) objectivesOKButton->Hide();
    if (typeLineCoroutine) StopRoutine(typeLineCoroutine);
    lines = std::move(linesToType);
    typeLineCoroutine = StartRoutine(TypeLine());
}

engine::Routine ObjectivesController::TypeLine() {
    if (typeSound) typeSound->Play();
    if (objectiveTextField) objectiveTextField->text.clear();
    for (const std::string& unit : TypewriterSteps(lines)) {
        if (objectiveTextField) objectiveTextField->text += unit;
        co_await engine::Wait(0.05);
    }
    if (objectivesOKButton) objectivesOKButton->Show();
    if (typeSound) typeSound->Stop();
}

void ObjectivesController::RegisterOperations(engine::OperationTable& t) {
    t.Add("WriteObjective", &ObjectivesController::WriteObjective);
}
