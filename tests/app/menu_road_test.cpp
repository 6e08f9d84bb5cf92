// The road into a drive, played with taps through the console from the
// splash: main menu, profile, garage, mode, level or places, weather, the
// loading screen and the driving scene that finally loads. Once on a fresh
// store (the garage refused until a name is saved, a truck too dear to buy)
// and once for a returning player with coins, trucks and levels unlocked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Console.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "game/driving/InventoryController.h"
#include "game/driving/WeatherController.h"
#include "kits/vehicle/TruckController.h"

namespace {

// The engine starts on the splash, as `truckgame` does; the store is the
// test's, so it can hold a returning player's progress.
struct Road {
    explicit Road(engine::MemoryStore& store) { engine::InstallStore(&store); }
    ~Road() { engine::InstallStore(nullptr); }
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    bool Play(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        app::Console console(engine, out);
        const bool ok = console.Run(in);
        output += out.str();
        return ok;
    }
    std::string TruckName() {
        auto* inventory = InventoryController::Instance();
        engine::SceneObject* truck = inventory ? inventory->spawnedVehicle : nullptr;
        auto* controller = truck ? truck->Get<kits::TruckController>() : nullptr;
        return controller ? controller->spec.name : "<no truck>";
    }

    engine::Engine engine;
    std::string output;
    bool registered = [this] {
        content::RegisterScenes(engine);
        engine.LoadSceneNow("Splash");
        return true;
    }();
};

// From the splash to the garage of a first run: the daily reward opens by
// itself, the garage waits for a profile name of 3 characters or more, and
// the player picks the steering wheel, gentler steering and quieter music
// on the way.
const char* const kFirstRunToGarage = R"(
wait 7
expect scene MainMenu
expect shown MenuPopups/DailyReward
tap MenuPopups/DailyReward/Box/CloseButton
tap MenuCanvas/MainMenuPanel/PlayButton
expect shown MenuCanvas/ProfileRequiredPanel
tap MenuCanvas/ProfileRequiredPanel/CreateProfileButton
type MenuCanvas/ProfilePanel/EditProfilePanel/NameField Al
tap MenuCanvas/ProfilePanel/EditProfilePanel/SaveButton
expect shown MenuCanvas/ProfilePanel/EditProfilePanel
type MenuCanvas/ProfilePanel/EditProfilePanel/NameField Alex
type MenuCanvas/ProfilePanel/EditProfilePanel/AgeField 30
tap MenuCanvas/ProfilePanel/EditProfilePanel/SaveButton
expect shown MenuPopups/ViewProfilePanel
expect text MenuPopups/ViewProfilePanel/Box/ShowName Alex
tap MenuPopups/ViewProfilePanel/Box/CloseButton
expect shown MenuCanvas/MainMenuPanel
tap MenuCanvas/MainMenuPanel/SettingsButton
tap MenuCanvas/SettingsPanel/SteeringControl
slide MenuCanvas/SettingsPanel/MusicVolumeSlider 0.5
slide MenuCanvas/SettingsPanel/SteeringSensitivitySlider 1.25
expect store SteeringSensitivity float 1.25
slide MenuCanvas/SettingsPanel/SteeringSensitivitySlider 0.1
tap MenuCanvas/SettingsPanel/BackButton
expect store CurrentControls int 1
expect store MusicVolume float 0.5
expect store SteeringSensitivity float 0.5
tap MenuCanvas/MainMenuPanel/PlayButton
frames 1
expect shown MenuCanvas/GaragePanel
expect shown MenuWorld/GarageCamera
)";

TEST(MenuRoad, FirstRunFromTheSplashToTheFirstCareerLevel) {
    engine::MemoryStore store;
    Road road(store);
    ASSERT_TRUE(road.Play(kFirstRunToGarage)) << road.output;
    ASSERT_TRUE(road.Play(R"(
expect text MenuCanvas/GaragePanel/PriceText UNLOCKED
expect store PlayerUnlocked0 int 1
tap MenuCanvas/GaragePanel/NextButton
expect text MenuCanvas/GaragePanel/PriceText 8000
tap MenuCanvas/GaragePanel/BuyButton
expect log no money
expect shown MenuCanvas/NotEnoughCoinsPanel
tap MenuCanvas/NotEnoughCoinsPanel/OKButton
expect shown MenuCanvas/GaragePanel/BuyButton
expect hidden MenuCanvas/GaragePanel/PlayButton
tap MenuCanvas/GaragePanel/PrevButton
tap MenuCanvas/GaragePanel/PlayButton
expect store CurrentPlayer int 0
expect shown MenuCanvas/ModeSelectionPanel
expect shown MenuWorld/MenuCamera
tap MenuCanvas/ModeSelectionPanel/CareerButton
frames 1
expect store CurrentMode int 0
expect shown MenuCanvas/LevelSelectionPanel
expect store CurrentLevel int 0
tap MenuCanvas/LevelSelectionPanel/PlayButton
frames 1
expect shown MenuCanvas/WeatherSelectionPanel
expect shown MenuCanvas/WeatherSelectionPanel/DayRainButton/Selected
tap MenuCanvas/WeatherSelectionPanel/DayRainButton
frames 2
expect scene Loading
wait 7
expect scene GamePlay
expect store CurrentWeather int 0
expect text HUD/LevelText LEVEL 1
expect shown Levels/Level1
)")) << road.output;
    EXPECT_EQ(road.TruckName(), "Workhorse");
    // The settings chosen in the menu drive the truck and set the music.
    EXPECT_EQ(kits::VehicleSettings::Instance().mobileController,
              kits::MobileControlMode::SteeringWheel);
    engine::SceneObject* music = road.engine.Find("GameplaySoundController/Music");
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->Get<engine::SoundSource>()->volume, 0.5f);
}

// A returning player: six levels done, coins for a dear truck, one bought.
void SeedProgress(engine::MemoryStore& store) {
    store.SetInt("Reward", 1);
    store.SetString("Name", "Sam");
    store.SetInt("checkprofile", 3);
    store.SetInt("TotalCoins", 30000);
    store.SetInt("PlayerUnlocked1", 1);
    store.SetInt("CurrentPlayer", 1);
    store.SetInt("CurrentWeather", 3);
    for (int level = 0; level <= 5; ++level)
        store.SetInt("Mode0Level" + std::to_string(level) + "Unlocked", 1);
}

const char* const kReturningToGarage = R"(
wait 7
expect scene MainMenu
expect hidden MenuPopups/DailyReward
expect text MenuCanvas/CoinsBar/CoinsText 30000
tap MenuCanvas/MainMenuPanel/PlayButton
frames 1
expect shown MenuCanvas/GaragePanel
expect text MenuCanvas/GaragePanel/PriceText UNLOCKED
tap MenuCanvas/GaragePanel/NextButton
expect text MenuCanvas/GaragePanel/PriceText 25000
tap MenuCanvas/GaragePanel/BuyButton
expect shown MenuCanvas/GaragePanel/SuccessText
expect store PlayerUnlocked2 int 1
expect coins 5000
expect text MenuCanvas/CoinsBar/CoinsText 5000
tap MenuCanvas/GaragePanel/PlayButton
expect store CurrentPlayer int 2
)";

TEST(MenuRoad, ReturningPlayerBuysATruckAndPlaysTheHighestUnlockedLevel) {
    engine::MemoryStore store;
    SeedProgress(store);
    Road road(store);
    ASSERT_TRUE(road.Play(kReturningToGarage)) << road.output;
    ASSERT_TRUE(road.Play(R"(
tap MenuCanvas/ModeSelectionPanel/CareerButton
frames 1
expect store CurrentLevel int 5
expect store Mode0LastLevelUnlocked int 5
expect shown MenuCanvas/LevelSelectionPanel/LevelStrip/Content/Level6/Selected
tap MenuCanvas/LevelSelectionPanel/BackButton
expect shown MenuCanvas/ModeSelectionPanel
tap MenuCanvas/ModeSelectionPanel/CareerButton
frames 1
tap MenuCanvas/LevelSelectionPanel/LevelStrip/Content/Level2
expect store CurrentLevel int 1
tap MenuCanvas/LevelSelectionPanel/PlayButton
frames 1
expect shown MenuCanvas/WeatherSelectionPanel/ClearNightButton/Selected
tap MenuCanvas/WeatherSelectionPanel/ClearDayButton
wait 7
expect scene GamePlay
expect store CurrentWeather int 2
expect text HUD/LevelText LEVEL 2
expect shown Levels/Level2
)")) << road.output;
    EXPECT_EQ(road.TruckName(), "Titan");
    auto* weather = WeatherController::Instance();
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(road.engine.Render().sky, weather->daySkybox);
    // Home leads back to the menu, which starts afresh on its main panel.
    ASSERT_TRUE(road.Play(R"(
seconds 5
tap ObjectivesPanel/OKButton
tap HUD/PauseButton
tap PausePanel/HomeButton
frames 3
expect scene MainMenu
expect shown MenuCanvas/MainMenuPanel
)")) << road.output;
}

TEST(MenuRoad, ReturningPlayerPicksTwoPlacesForADelivery) {
    engine::MemoryStore store;
    SeedProgress(store);
    Road road(store);
    ASSERT_TRUE(road.Play(kReturningToGarage)) << road.output;
    ASSERT_TRUE(road.Play(R"(
tap MenuCanvas/ModeSelectionPanel/LocationButton
frames 1
expect store CurrentMode int 1
expect shown MenuCanvas/LocationSelectionPanel
expect hidden MenuCanvas/LocationSelectionPanel/PlayButton
tap MenuCanvas/LocationSelectionPanel/Place3
tap MenuCanvas/LocationSelectionPanel/Place3
expect log already selected
tap MenuCanvas/LocationSelectionPanel/Place1
tap MenuCanvas/LocationSelectionPanel/Place5
expect hidden MenuCanvas/LocationSelectionPanel/Place1/Selected
expect shown MenuCanvas/LocationSelectionPanel/Place5/Selected
expect store Location1 int 2
expect store Location2 int 4
tap MenuCanvas/LocationSelectionPanel/PlayButton
frames 1
tap MenuCanvas/WeatherSelectionPanel/NightRainButton
wait 7
expect scene GamePlay
expect store CurrentWeather int 1
expect shown Places/TownCentre
)")) << road.output;
    EXPECT_EQ(road.TruckName(), "Titan");
    auto* inventory = InventoryController::Instance();
    ASSERT_NE(inventory, nullptr);
    engine::SceneObject* spawn = road.engine.Find("Places/TownCentre/SpawnPoint");
    ASSERT_NE(spawn, nullptr);
    const engine::Vec3 at = inventory->spawnedVehicle->Position();
    const engine::Vec3 want = spawn->Position();
    EXPECT_NEAR(at.x, want.x, 1.0f);
    EXPECT_NEAR(at.z, want.z, 1.0f);
}

}  // namespace
