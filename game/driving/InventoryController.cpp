#include "game/driving/InventoryController.h"

#include <string>

#include "engine/log.h"
#include "game/common/Singleton.h"
#include "game/driving/GameplayController.h"
#include "game/driving/VehicleController.h"
#include "game/state/MyPrefsController.h"
#include "kits/navigation/HudNavigationSystem.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TruckController.h"

engine::Ref<InventoryController> InventoryController::_instance;

InventoryController::~InventoryController() { ForgetInstance(_instance); }

InventoryController* InventoryController::Instance() { return FindInstance(_instance); }

void InventoryController::Start() { CallLater("GetSpawnedTrailer", 3); }

void InventoryController::SpawnVehicle(engine::SceneObject* spawnPosition) {
    if (!spawnPosition) return;
    int index = MyPrefsController::GetCurrentPlayer();
    // A stored truck outside the garage's list falls back to the first truck.
    if (index < 0 || static_cast<size_t>(index) >= vehicles.size()) {
        engine::Log("stored truck " + std::to_string(index) + " is not a truck; using 0");
        index = 0;
        if (!vehicles.empty()) MyPrefsController::SetCurrentPlayer(index);
    }
    if (vehicles.empty()) return;
    spawnedVehicle = GetEngine().Instantiate(vehicles[static_cast<size_t>(index)],
                                             spawnPosition->Position(), spawnPosition->Rotation());
    if (!spawnedVehicle) return;
    spawnedVehicleRCC = spawnedVehicle->Get<kits::TruckController>();
    spawnedVehicleController = spawnedVehicle->Get<VehicleController>();
    // The package's camera, controls and trailer coupling follow its active
    // player vehicle: handing the truck over is making it that vehicle.
    if (spawnedVehicleRCC) kits::TruckController::SetActivePlayerVehicle(spawnedVehicleRCC);
    // The HUD's navigation tracks the new truck as the player.
    GameplayController* hud = GameplayController::Instance();
    if (hud && hud->hudSystem) hud->hudSystem->ChangePlayerController(spawnedVehicle);
    // On phones the on-screen controls drive the truck; elsewhere the
    // package's setting is left as it is.
    if (GetEngine().GetPlatform().IsAndroid())
        kits::VehicleSettings::Instance().mobileControllerEnabled = true;
}

// Runs once, 3 seconds in: a trailer shown later is never recorded.
void InventoryController::GetSpawnedTrailer() {
    if (kits::Trailer* trailer = GetEngine().FindComponent<kits::Trailer>())
        spawnedTrailer = &trailer->Object();
}

void InventoryController::RegisterOperations(engine::OperationTable& t) {
    t.Add("SpawnVehicle", &InventoryController::SpawnVehicle);
    t.Add("GetSpawnedTrailer", &InventoryController::GetSpawnedTrailer);
}
