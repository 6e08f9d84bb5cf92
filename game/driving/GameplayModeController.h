// game/driving: the level scenario. Sets the drive up (career level or
// location drive), spawns the truck, types the objective and holds the
// script of every career level: the start operations and the stage
// operations that the truck's zone entries call.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "game/common/LocationData.h"

class Level3CollisionTruck;

class GameplayModeController : public engine::Component {
    ENGINE_COMPONENT(GameplayModeController)
public:
    std::vector<engine::SceneObject*> levels;
    std::vector<engine::SceneObject*> levelSpawnPositions;
    std::vector<std::string> levelObjectives;
    engine::SceneObject* parkingPoint1Level2 = nullptr;
    engine::SceneObject* parkingPoint2Level2 = nullptr;
    engine::SceneObject* oilTankerLevel2 = nullptr;
    Level3CollisionTruck* AITruckLevel3 = nullptr;
    engine::Label* raceCounterTextLevel3 = nullptr;
    engine::SceneObject* raceCounterLevel3 = nullptr;
    engine::SceneObject* parkingPoint1Level4 = nullptr;
    engine::SceneObject* parkingPoint2Level4 = nullptr;
    engine::SceneObject* parkingPoint1Level5 = nullptr;
    engine::SceneObject* parkingPoint2Level5 = nullptr;
    engine::SceneObject* cargoObjectsLevel5 = nullptr;
    engine::SceneObject* parkingPoint1Level6 = nullptr;
    engine::SceneObject* parkingPoint2Level6 = nullptr;
    engine::SceneObject* parkingPoint1Level7 = nullptr;
    engine::SceneObject* parkingPoint2Level7 = nullptr;
    engine::SceneObject* cargoObjectsLevel7 = nullptr;
    engine::SceneObject* parkingPoint1Level9 = nullptr;
    engine::SceneObject* parkingPoint2Level9 = nullptr;
    engine::SceneObject* oilTankerLevel9 = nullptr;
    engine::SceneObject* parkingPoint1Level10 = nullptr;
    engine::SceneObject* parkingPoint2Level10 = nullptr;
    engine::SceneObject* parkingPoint3Level10 = nullptr;
    engine::SceneObject* fruitCargoLevel10 = nullptr;
    engine::SceneObject* parkingPoint1Level11 = nullptr;
    engine::SceneObject* parkingPoint2Level11 = nullptr;
    engine::SceneObject* cargoObjectsLevel11 = nullptr;
    engine::SceneObject* parkingPoint1Level12 = nullptr;
    engine::SceneObject* parkingPoint2Level12 = nullptr;
    engine::SceneObject* parkingPoint3Level12 = nullptr;
    engine::SceneObject* cargoObjectsLevel12 = nullptr;
    engine::SceneObject* parkingPoint1Level13 = nullptr;
    engine::SceneObject* parkingPoint2Level13 = nullptr;
    engine::SceneObject* cargoObjectsLevel13 = nullptr;
    LocationData locationData;
    std::vector<engine::SceneObject*> locations;
    std::vector<engine::SceneObject*> locationSpawnPositions;
    std::vector<engine::SceneObject*> locationParkingPoints;
    engine::SceneObject* currentSpawnPosition = nullptr;
    engine::SceneObject* LoctaionModeMap = nullptr;
    engine::RoutineHandle timerCoroutine;

    ~GameplayModeController() override;
    // Whether the level lists hold a level of this index.
    bool HasLevel(int level) const;
    static GameplayModeController* Instance();
    // Spawns the truck, so it must start before every controller that reads it.
    int ExecutionOrder() const override { return -100; }

    // Start operations.
    void Level2Start();
    void Level4Start();
    void Level5Start();
    void Level6Start();
    void Level7Start();
    void EnableTimerAndStartLevel8();
    void Level9Start();
    void Level10Start();
    void Level11Start();
    void Level12Start();
    void Level13Start();

    // Stage operations, called from the truck's zone entries.
    void Level2FillTank();
    void EnableTimerAndDestinationLevel4();
    void Level5WoodAttach();
    void Level6TrailerAttach();
    void EnableTimerAndDestinationLevel7();
    void Level9FillTank();
    void Level10CargoSpawn();
    void Level10TrailerAttach();
    void Level11TrailerAttach();
    void Level12TrailerAttach();
    void Level12CargoExchange();
    void Level13TrailerAttach();

    void EnableOilTankLevel2();
    void StopTimer();
    // Stops the countdown and leaves its display on what was left.
    void HoldTimer();
    void DisableArray(const std::vector<engine::SceneObject*>& array);

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    void ManageLevels(int levelIndex);
    void ManageLocations(int location1Index, int location2Index);
    engine::Routine Level3Start();
    void ObjectiveClickedLevel3();
    engine::Routine StartRace();
    void StartCountdown();
    static engine::Ref<GameplayModeController> _instance;
};
