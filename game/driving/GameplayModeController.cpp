#include "game/driving/GameplayModeController.h"

#include <string>

#include "engine/log.h"
#include "game/common/Checked.h"
#include "game/common/Singleton.h"
#include "game/driving/GameManager.h"
#include "game/driving/GameplayController.h"
#include "game/driving/InventoryController.h"
#include "game/driving/Level3CollisionTruck.h"
#include "game/driving/ObjectivesController.h"
#include "game/state/MyPrefsController.h"
#include "kits/vehicle/TruckController.h"

namespace {

void Show(engine::SceneObject* o) {
    if (o) o->Show();
}
void Hide(engine::SceneObject* o) {
    if (o) o->Hide();
}

bool Inside(int64_t index, size_t size) {
    return index >= 0 && static_cast<uint64_t>(index) < size;
}

void WriteObjectiveText(const std::string& text) {
    if (ObjectivesController* objectives = ObjectivesController::Instance())
        objectives->WriteObjective(text);
}

// ASCII letters only: a place name's other UTF-8 bytes stay as they are.
std::string Capitals(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void SpawnAt(engine::SceneObject* spawnPosition) {
    if (InventoryController* inventory = InventoryController::Instance())
        inventory->SpawnVehicle(spawnPosition);
}

}  // namespace

engine::Ref<GameplayModeController> GameplayModeController::_instance;

GameplayModeController::~GameplayModeController() { ForgetInstance(_instance); }

GameplayModeController* GameplayModeController::Instance() { return FindInstance(_instance); }

bool GameplayModeController::HasLevel(int level) const {
    return Inside(level, levels.size()) && Inside(level, levelSpawnPositions.size()) &&
           Inside(level, levelObjectives.size());
}

void GameplayModeController::Start() {
    int mode = MyPrefsController::GetCurrentMode();
    DisableArray(levels);
    DisableArray(locations);
    // Only the race shows its counter, from the objective's OK on.
    Hide(raceCounterLevel3);
    if (mode != 0) {
        Show(LoctaionModeMap);
        int l1 = MyPrefsController::GetLocation1();
        int l2 = MyPrefsController::GetLocation2();
        // A stored place outside the list falls back to the first pair of
        // places (the defaults) instead of indexing past the lists.
        auto placeValid = [&](int l) {
            return Inside(l, locations.size()) && Inside(l, locationSpawnPositions.size()) &&
                   Inside(l, locationParkingPoints.size()) &&
                   Inside(l, locationData.locations.size());
        };
        if (!placeValid(l1)) {
            engine::Log("stored start place " + std::to_string(l1) + " is not a place; using 0");
            l1 = 0;
            MyPrefsController::SetLocation1(l1);  // so the route map reads the same place
        }
        if (!placeValid(l2)) {
            engine::Log("stored destination " + std::to_string(l2) + " is not a place; using 1");
            l2 = 1;
            MyPrefsController::SetLocation2(l2);
        }
        ManageLocations(l1, l2);
        currentSpawnPosition = PointerAt(locationSpawnPositions, l1);
        auto placeName = [&](int l) -> std::string {
            const LocationData::Locations* entry = ElementOrNull(locationData.locations, l);
            return entry ? entry->locationName : std::string();
        };
        WriteObjectiveText("Deliver this cargo from " + placeName(l1) + " to " + placeName(l2));
        // The HUD names where this drive goes; it has no level number.
        GameManager* manager = GameManager::Instance();
        if (manager && manager->levelText)
            manager->levelText->text = "TO " + Capitals(placeName(l2));
        return;
    }

    if (GameManager* manager = GameManager::Instance()) Show(manager->Minimap1);
    int level = MyPrefsController::GetCurrentLevel();
    // A stored level outside the scripted levels falls back to the first one.
    if (!HasLevel(level)) {
        engine::Log("stored level " + std::to_string(level) + " is not a level; using 0");
        level = 0;
        MyPrefsController::SetCurrentLevel(level);  // the zone handler reads the store
    }
    ManageLevels(level);
    currentSpawnPosition = PointerAt(levelSpawnPositions, level);
    switch (level) {
        case 1:
            Level2Start();
            break;
        case 2:
            StartRoutine(Level3Start());
            break;
        case 3:
            Level4Start();
            break;
        case 4:
            Level5Start();
            break;
        case 5:
            Level6Start();
            break;
        case 6:
            Level7Start();
            break;
        case 7:
            EnableTimerAndStartLevel8();
            break;
        case 8:
            Level9Start();
            break;
        case 9:
            Level10Start();
            break;
        case 10:
            Level11Start();
            break;
        case 11:
            Level12Start();
            break;
        case 12:
            Level13Start();
            break;
        default:
            break;  // level index 0 has no start operation
    }
}

void GameplayModeController::ManageLevels(int levelIndex) {
    Show(PointerAt(levels, levelIndex));
    SpawnAt(PointerAt(levelSpawnPositions, levelIndex));
    if (const std::string* objective = ElementOrNull(levelObjectives, levelIndex))
        WriteObjectiveText(*objective);
}

void GameplayModeController::ManageLocations(int location1Index, int location2Index) {
    // Hide before show: with the same place chosen twice its zone stays live.
    Hide(PointerAt(locationParkingPoints, location1Index));
    Show(PointerAt(locationParkingPoints, location2Index));
    Show(PointerAt(locations, location1Index));
    Show(PointerAt(locations, location2Index));
    SpawnAt(PointerAt(locationSpawnPositions, location1Index));
}

void GameplayModeController::DisableArray(const std::vector<engine::SceneObject*>& array) {
    for (engine::SceneObject* o : array) Hide(o);
}

// A countdown is the HUD's 350-second timer, hosted here so that StopTimer
// can end it when the level is completed.
void GameplayModeController::StartCountdown() {
    GameplayController* hud = GameplayController::Instance();
    if (!hud) return;
    timerCoroutine = StartRoutine(hud->_StartTimer(350));
}

// ---------------------------------------------------------------- start operations

void GameplayModeController::Level2Start() {
    Show(parkingPoint1Level2);
    Hide(parkingPoint2Level2);
    Hide(oilTankerLevel2);
}

engine::Routine GameplayModeController::Level3Start() {
    ObjectivesController* objectives = ObjectivesController::Instance();
    engine::SceneObject* ok = objectives ? objectives->objectivesOKButton : nullptr;
    if (engine::Button* button = ok ? ok->Get<engine::Button>() : nullptr)
        button->AddAction(this, "ObjectiveClickedLevel3");
    if (GameplayController* hud = GameplayController::Instance()) {
        Hide(hud->startEngineButton);
        Hide(hud->KillPanel);
        Hide(hud->gearButton);
    }
    // The HUD's own start step shows the traffic; waiting lets it run first.
    co_await engine::Wait(0.25);
    if (GameplayController* hud = GameplayController::Instance()) Hide(hud->trafficSystem);
}

void GameplayModeController::Level4Start() {
    Show(parkingPoint1Level4);
    Hide(parkingPoint2Level4);
}

void GameplayModeController::Level5Start() {
    Show(parkingPoint1Level5);
    Hide(parkingPoint2Level5);
}

void GameplayModeController::Level6Start() {
    Show(parkingPoint1Level6);
    Hide(parkingPoint2Level6);
}

void GameplayModeController::Level7Start() {
    Show(parkingPoint1Level7);
    Hide(parkingPoint2Level7);
}

void GameplayModeController::EnableTimerAndStartLevel8() { StartCountdown(); }

void GameplayModeController::Level9Start() {
    Show(parkingPoint1Level9);
    Hide(parkingPoint2Level9);
    Hide(oilTankerLevel9);
}

void GameplayModeController::Level10Start() {
    Show(parkingPoint1Level10);
    Hide(parkingPoint2Level10);
    Hide(parkingPoint3Level10);
}

void GameplayModeController::Level11Start() {
    Show(parkingPoint1Level11);
    Hide(parkingPoint2Level11);
    Show(cargoObjectsLevel11);
}

void GameplayModeController::Level12Start() {
    Show(parkingPoint1Level12);
    Hide(parkingPoint2Level12);
    Hide(parkingPoint3Level12);
}

void GameplayModeController::Level13Start() {
    Show(parkingPoint1Level13);
    Hide(parkingPoint2Level13);
}

// ---------------------------------------------------------------- the race

void GameplayModeController::ObjectiveClickedLevel3() { StartRoutine(StartRace()); }

engine::Routine GameplayModeController::StartRace() {
    Show(raceCounterLevel3);
    if (raceCounterTextLevel3) raceCounterTextLevel3->text = "3";
    co_await engine::Wait(1);
    if (raceCounterTextLevel3) raceCounterTextLevel3->text = "2";
    co_await engine::Wait(1);
    if (raceCounterTextLevel3) raceCounterTextLevel3->text = "1";
    co_await engine::Wait(1);
    if (raceCounterTextLevel3) raceCounterTextLevel3->text = "GO...";
    if (kits::TruckController* player = kits::TruckController::ActivePlayerVehicle())
        player->KillOrStartEngine();
    co_await engine::Wait(1);
    Hide(raceCounterLevel3);
    if (AITruckLevel3) AITruckLevel3->StartTruck();
}

// ---------------------------------------------------------------- stage operations

void GameplayModeController::Level2FillTank() {
    Hide(parkingPoint1Level2);
    Show(parkingPoint2Level2);
}

void GameplayModeController::EnableOilTankLevel2() { Show(oilTankerLevel2); }

void GameplayModeController::EnableTimerAndDestinationLevel4() {
    Hide(parkingPoint1Level4);
    Show(parkingPoint2Level4);
    StartCountdown();
}

void GameplayModeController::Level5WoodAttach() {
    Hide(parkingPoint1Level5);
    Show(parkingPoint2Level5);
}

void GameplayModeController::Level6TrailerAttach() {
    Hide(parkingPoint1Level6);
    Show(parkingPoint2Level6);
}

void GameplayModeController::EnableTimerAndDestinationLevel7() {
    Hide(parkingPoint1Level7);
    Show(parkingPoint2Level7);
    StartCountdown();
}

void GameplayModeController::Level9FillTank() {
    Hide(parkingPoint1Level9);
    Show(parkingPoint2Level9);
}

void GameplayModeController::Level10CargoSpawn() {
    Hide(parkingPoint1Level10);
    Show(parkingPoint2Level10);
    Hide(parkingPoint3Level10);
}

void GameplayModeController::Level10TrailerAttach() {
    engine::Log("--------x");
    Hide(parkingPoint1Level10);
    Hide(parkingPoint2Level10);
    Show(parkingPoint3Level10);
}

void GameplayModeController::Level11TrailerAttach() {
    Hide(parkingPoint1Level11);
    Show(parkingPoint2Level11);
}

void GameplayModeController::Level12TrailerAttach() {
    Hide(parkingPoint1Level12);
    Show(parkingPoint2Level12);
    Hide(parkingPoint3Level12);
}

void GameplayModeController::Level12CargoExchange() {
    Hide(parkingPoint1Level12);
    Hide(parkingPoint2Level12);
    Show(parkingPoint3Level12);
}

void GameplayModeController::Level13TrailerAttach() {
    Hide(parkingPoint1Level13);
    Show(parkingPoint2Level13);
}

// The handle is kept after the stop, as the level end expects nothing more of it.
void GameplayModeController::StopTimer() {
    if (!timerCoroutine) return;
    if (GameplayController* hud = GameplayController::Instance()) Hide(hud->timerObject);
    StopRoutine(timerCoroutine);
}

void GameplayModeController::HoldTimer() {
    if (timerCoroutine) StopRoutine(timerCoroutine);
}

void GameplayModeController::RegisterOperations(engine::OperationTable& t) {
    t.Add("Level2Start", &GameplayModeController::Level2Start);
    t.Add("Level4Start", &GameplayModeController::Level4Start);
    t.Add("Level5Start", &GameplayModeController::Level5Start);
    t.Add("Level6Start", &GameplayModeController::Level6Start);
    t.Add("Level7Start", &GameplayModeController::Level7Start);
    t.Add("EnableTimerAndStartLevel8", &GameplayModeController::EnableTimerAndStartLevel8);
    t.Add("Level9Start", &GameplayModeController::Level9Start);
    t.Add("Level10Start", &GameplayModeController::Level10Start);
    t.Add("Level11Start", &GameplayModeController::Level11Start);
    t.Add("Level12Start", &GameplayModeController::Level12Start);
    t.Add("Level13Start", &GameplayModeController::Level13Start);
    t.Add("Level2FillTank", &GameplayModeController::Level2FillTank);
    t.Add("EnableTimerAndDestinationLevel4",
          &GameplayModeController::EnableTimerAndDestinationLevel4);
    t.Add("Level5WoodAttach", &GameplayModeController::Level5WoodAttach);
    t.Add("Level6TrailerAttach", &GameplayModeController::Level6TrailerAttach);
    t.Add("EnableTimerAndDestinationLevel7",
          &GameplayModeController::EnableTimerAndDestinationLevel7);
    t.Add("Level9FillTank", &GameplayModeController::Level9FillTank);
    t.Add("Level10CargoSpawn", &GameplayModeController::Level10CargoSpawn);
    t.Add("Level10TrailerAttach", &GameplayModeController::Level10TrailerAttach);
    t.Add("Level11TrailerAttach", &GameplayModeController::Level11TrailerAttach);
    t.Add("Level12TrailerAttach", &GameplayModeController::Level12TrailerAttach);
    t.Add("Level12CargoExchange", &GameplayModeController::Level12CargoExchange);
    t.Add("Level13TrailerAttach", &GameplayModeController::Level13TrailerAttach);
    t.Add("EnableOilTankLevel2", &GameplayModeController::EnableOilTankLevel2);
    t.Add("StopTimer", &GameplayModeController::StopTimer);
    // The race's OK-button action is reached by name.
    t.Add("ObjectiveClickedLevel3", &GameplayModeController::ObjectiveClickedLevel3);
}
