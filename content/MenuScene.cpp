#include "content/MenuScene.h"

#include <string>
#include <vector>

#include "content/MenuBuild.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "engine/ui.h"
#include "game/frontend/ExitController.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"
#include "game/frontend/RewardedVideo.h"
#include "game/frontend/ShopController.h"

namespace content {

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::Vec3;

class MenuSceneBuilder {
public:
    MenuSceneBuilder(Engine& e, MenuData& data) : e_(e), data_(data) {}

    void Build() {
        BuildCameras();
        BuildSystem();
        screenRoot_ = e_.CreateObject("MenuCanvas");
        screenRoot_->Add<engine::Screen>()->sortOrder = 0;
        stack_->panels.assign(panel::kCount, nullptr);
        MenuBuild build{e_,     screenRoot_, world_,      stack_->panels,
                        stack_, data_,       menuCamera_, garageCamera_};
        BuildMainMenuPanel(build);
        BuildExitPanel(build);
        BuildSelectionPanels(build);
        BuildGarage(build);
        // Last in the screen, so it stays on top of every panel.
        BuildCoinsBar();
    }

private:
    void BuildCameras() {
        world_ = e_.CreateObject("MenuWorld");
        menuCamera_ = e_.CreateObject("MenuCamera", world_);
        menuCamera_->Add<engine::Camera>();
        menuCamera_->SetPosition({0, 6, -18});
        menuCamera_->LookAt({0, 1.5f, 0});
        garageCamera_ = e_.CreateObject("GarageCamera", world_);
        garageCamera_->Add<engine::Camera>();
        garageCamera_->SetPosition({7, 3.5f, -10});
        garageCamera_->LookAt({0, 1.5f, 0});
        garageCamera_->Hide();
    }

    void BuildSystem() {
        system_ = e_.CreateObject("MenuSystem");
        stack_ = system_->Add<MainMenuControllerStack>();
        stack_->cameras = {menuCamera_, garageCamera_};
        stack_->privacyPolicyAddress = TRUCK_PRIVACY_URL;
        stack_->storePageAddress = TRUCK_STORE_URL;
        stack_->developerPageAddress = TRUCK_DEVELOPER_URL;

        sound_ = system_->Add<MenuSoundController>();
        SceneObject* music = e_.CreateObject("MenuMusic", system_);
        sound_->musicAudio = music->Add<engine::SoundSource>();
        sound_->musicAudio->clip = "menu_music";
        sound_->musicAudio->loop = true;
        SceneObject* click = e_.CreateObject("Click", system_);
        auto* clickSource = click->Add<engine::SoundSource>();
        clickSource->clip = "click";
        clickSource->clipLength = 0.1f;
        sound_->soundsAudios = {clickSource};

        // What one watched video is worth: about a level's reward.
        system_->Add<ShopController>()->freeCoinsonRewarded = 100;
        // Until the ads serve rewarded videos, the console finishes this one.
        system_->Add<StandInRewardedVideo>();
    }

    void BuildMainMenuPanel(MenuBuild& b) {
        SceneObject* p = b.NewPanel(panel::kMainMenu, "MainMenuPanel", "TRUCK GAME");
        MenuButton(p, "PlayButton", "PLAY", {960, 560, 560, 170}, stack_, "GarageClicked");
        const float left = 250, right = 1670;
        MenuButton(p, "ProfileButton", "PROFILE", {left, 380, 340, 110}, stack_, "Profilebtn");
        MenuButton(p, "DailyRewardButton", "DAILY REWARD", {left, 530, 340, 110}, stack_, "Active");
        MenuButton(p, "FreeCoinsButton", "FREE COINS", {left, 680, 340, 110}, stack_,
                   "FreeCoinsClicked");
        MenuButton(p, "SettingsButton", "SETTINGS", {right, 380, 340, 110}, stack_,
                   "AddPanelToStackAndLoad", panel::kSettings);
        MenuButton(p, "AchievementsButton", "ACHIEVEMENTS", {right, 530, 340, 110}, stack_,
                   "AddPanelToStackAndLoad", panel::kAchievements);
        MenuButton(p, "InfoButton", "INFO", {right, 680, 340, 110}, stack_,
                   "AddPanelToStackAndLoad", panel::kInfo);
        MenuButton(p, "PrivacyButton", "PRIVACY", {560, 960, 300, 90}, stack_, "Privacy");
        MenuButton(p, "RateUsButton", "RATE US", {960, 960, 300, 90}, stack_, "RateUs");
        MenuButton(p, "MoreButton", "MORE GAMES", {1360, 960, 300, 90}, stack_, "More");
        MenuButton(p, "ExitButton", "EXIT", {right, 960, 340, 90}, stack_, "ExitClicked");
    }

    void BuildExitPanel(MenuBuild& b) {
        SceneObject* p = b.NewPanel(panel::kExit, "ExitPanel", "EXIT");
        MenuLabel(p, "Question", "Do you really want to quit?", {960, 420, 1200, 100}, 48);
        // Cancel returns to the panel the player came from.
        MenuButton(p, "NoButton", "NO", {760, 620, 320, 130}, stack_, "RemoveLastPanelFormStack");
        auto* exit = p->Add<ExitController>();
        MenuButton(p, "YesButton", "YES", {1160, 620, 320, 130}, exit, "QuitGame");
    }

    void BuildCoinsBar() {
        SceneObject* bar = e_.CreateObject("CoinsBar", screenRoot_);
        auto* r = bar->Add<engine::RectLayout>();
        r->Place({1, 0}, {300, 90}, {-30, 20}, {1, 0});
        r->blocksTaps = false;
        bar->Add<engine::Picture>()->color = kDialogColor;
        MenuLabel(bar, "CoinIcon", "COINS", {70, 45, 120, 70, 300, 90}, 28);
        stack_->totalCoinsText = MenuLabel(bar, "CoinsText", "0", {210, 45, 160, 70, 300, 90}, 40);
    }

    Engine& e_;
    MenuData& data_;
    SceneObject* world_ = nullptr;
    SceneObject* menuCamera_ = nullptr;
    SceneObject* garageCamera_ = nullptr;
    SceneObject* system_ = nullptr;
    SceneObject* screenRoot_ = nullptr;
    MainMenuControllerStack* stack_ = nullptr;
    MenuSoundController* sound_ = nullptr;
};

}  // namespace

void BuildMainMenuScene(Engine& engine) {
    Engine::BuildScope build(engine);
    MenuData data;
    data.trucks = LoadTrucks(DataFolder() / "trucks.json");
    data.places = LoadPlaces(DataFolder() / "places.json");
    MenuSceneBuilder(engine, data).Build();
}

}  // namespace content
