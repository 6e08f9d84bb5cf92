// game/frontend: the menu scene's panel stack. One panel is shown at a time;
// the panels the player opened are kept on a stack so Back returns to the one
// below. The same component runs the menu's first-launch steps, the coin
// balance, the menu and garage cameras, the player profile (which gates the
// garage) and the three outside pages.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/common/EnumClass.h"
#include "game/state/Notice.h"

class MainMenuControllerStack : public engine::Component {
    ENGINE_COMPONENT(MainMenuControllerStack)
public:
    // Indexed by panel number; an index without a panel holds nullptr.
    std::vector<engine::SceneObject*> panels;
    engine::SceneObject* DailyReward = nullptr;
    engine::Label* totalCoinsText = nullptr;
    // Opened panels, the top at the back.
    std::vector<engine::SceneObject*> panelsStack;
    // 0: menu camera, 1: garage camera (EnumClass::CameraType).
    std::vector<engine::SceneObject*> cameras;
    bool giveFreeCoins = false;
    engine::SceneObject* ViewProfilePanel = nullptr;
    engine::SceneObject* EditProfilePanel = nullptr;
    engine::TextField* NameText = nullptr;
    engine::Label* ShowNameText = nullptr;
    engine::TextField* AgeText = nullptr;
    engine::Label* ShowAgeText = nullptr;
    // Options: male, female, not prefer.
    engine::Dropdown* Gender = nullptr;
    engine::Label* ShowGender = nullptr;
    // The outside pages, settings of the build that the scene passes on.
    std::string privacyPolicyAddress;
    std::string storePageAddress;
    std::string developerPageAddress;

    ~MainMenuControllerStack() override;
    static MainMenuControllerStack* Instance();

    void AddPanelToStackAndLoad(int panelIndex);
    // Back. With one panel on the stack there is nothing to go back to, and
    // popping it would leave the menu blank: it does nothing.
    void RemoveLastPanelFormStack();
    // Pays through CoinPayout; the balance label follows every payout.
    void UpdateCoins(int coinsToAdd);
    void EnableCamera(EnumClass::CameraType cameraType);
    // The same by number, for buttons and the console; any other value changes nothing.
    void EnableCameraIndex(int cameraType);
    void GarageClicked();
    void ExitClicked();
    // Asks for a rewarded video; the reward earned pays the shop's
    // freeCoinsonRewarded (ShopController::PayRewardedVideo).
    void FreeCoinsClicked();
    void Privacy();
    void RateUs();
    void More();
    void Active();
    void Profilebtn();
    void Enter_Data();
    void Close_Profile();
    void PlayGame() {}
    void No() {}
    void ShowInterstitial() {}

    // The panel on top of the stack, or nullptr.
    engine::SceneObject* TopPanel() const;
    // The panel's index in `panels`, or -1.
    int IndexOf(const engine::SceneObject* panel) const;
    int Checkprofile() const { return checkprofile; }

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnCreate() override;
    void Start() override;

private:
    void OpenPage(const std::string& address);
    void ShowCoins();
    Notice::Subscription coinsChanged_;
    int checkprofile = 0;
    static engine::Ref<MainMenuControllerStack> _instance;
};
