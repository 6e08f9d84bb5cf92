// game/driving: the player's truck's zone entries. Maps the entered zone's
// tag, the stored mode and the stored level to a stage of the level script,
// a cutscene, a hold of the truck or the complete sequence. Sits on every
// drivable truck template.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/engine.h"

class GameManager;

class TriggerEventsController : public engine::Component {
    ENGINE_COMPONENT(TriggerEventsController)
public:
    int levelStage = 0;

private:
    engine::SceneObject* destination = nullptr;
    int currentLevel = 0;
    GameManager* gameManager = nullptr;
    // Repeat latch: set by every stage action, cleared only by EnableAvoidReps.
    // Each spawned truck is a fresh copy of its template, so it starts clear.
    bool avoidReps = false;

public:
    ~TriggerEventsController() override;
    static TriggerEventsController* Instance();

    void EnableAvoidReps();
    // What an entry into a zone with this tag does; the physics entry calls it,
    // and so can tests and the console.
    void OnZoneEntered(const std::string& tag);

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Complete();
    void HoldTruck();
    void StartCutScene(int index);
    static engine::Ref<TriggerEventsController> _instance;
};
