#include "game/frontend/MainMenuControllerStack.h"

#include "engine/log.h"
#include "engine/store.h"
#include "game/ads/MainGameManager.h"
#include "game/common/Singleton.h"
#include "game/common/TextUnits.h"
#include "game/frontend/MenuSoundController.h"
#include "game/frontend/RewardedVideo.h"
#include "game/frontend/ShopController.h"
#include "game/state/CoinPayout.h"
#include "game/state/MyPrefsController.h"
#include "game/state/StoreKeys.h"

engine::Ref<MainMenuControllerStack> MainMenuControllerStack::_instance;

MainMenuControllerStack::~MainMenuControllerStack() { ForgetInstance(_instance); }

MainMenuControllerStack* MainMenuControllerStack::Instance() { return FindInstance(_instance); }

namespace {
void ShowIf(engine::SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
}
void SetText(engine::Label* label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void MainMenuControllerStack::Start() {
    engine::KeyValueStore& store = engine::Store();
    // 1. The saved profile, where there is one.
    if (store.HasKey(storekeys::kName)) SetText(ShowNameText, store.GetString(storekeys::kName));
    if (store.HasKey(storekeys::kAge)) SetText(ShowAgeText, store.GetString(storekeys::kAge));
    if (store.HasKey(storekeys::kGender)) SetText(ShowGender, store.GetString(storekeys::kGender));
    // 2. The daily reward opens by itself on the first menu start only.
    if (store.HasKey(storekeys::kReward)) {
        ShowIf(DailyReward, false);
    } else {
        ShowIf(DailyReward, true);
        store.SetInt(storekeys::kReward, 1);
    }
    // 3.
    if (MyPrefsController::GetFirstTimeLoad() == 0) MyPrefsController::SetFirstTimeLoad();
    // 4.
    UpdateCoins(0);
    // 5.
    for (engine::SceneObject* panel : panels) ShowIf(panel, false);
    // 6.
    EnableCamera(EnumClass::CameraType::MenuCamera);
    // 7.
    AddPanelToStackAndLoad(0);
    // 8. The menu's ads.
    if (MainGameManager* ads = Placements()) ads->MainMenuStart();
}

void MainMenuControllerStack::AddPanelToStackAndLoad(int panelIndex) {
    if (panelIndex < 0 || static_cast<size_t>(panelIndex) >= panels.size() ||
        !panels[static_cast<size_t>(panelIndex)]) {
        engine::Log("no menu panel " + std::to_string(panelIndex));
        return;
    }
    if (!panelsStack.empty()) ShowIf(panelsStack.back(), false);
    engine::SceneObject* panel = panels[static_cast<size_t>(panelIndex)];
    panelsStack.push_back(panel);
    panel->Show();
    PlayMenuClick();
}

void MainMenuControllerStack::RemoveLastPanelFormStack() {
    if (panelsStack.size() < 2) return;
    ShowIf(panelsStack.back(), false);
    panelsStack.pop_back();
    ShowIf(panelsStack.back(), true);
    PlayMenuClick();
}

// The balance label follows every payout, from whichever room pays.
void MainMenuControllerStack::OnCreate() {
    coinsChanged_ = CoinPayout::CoinsChanged().Listen([this] { ShowCoins(); });
}

void MainMenuControllerStack::ShowCoins() {
    SetText(totalCoinsText, std::to_string(MyPrefsController::GetCoins()));
}

void MainMenuControllerStack::UpdateCoins(int coinsToAdd) {
    CoinPayout::Pay(coinsToAdd);
    // A menu whose object was never shown has not subscribed yet.
    ShowCoins();
}

void MainMenuControllerStack::EnableCamera(EnumClass::CameraType cameraType) {
    auto camera = [this](size_t i) { return i < cameras.size() ? cameras[i] : nullptr; };
    switch (cameraType) {
        case EnumClass::CameraType::GarageCamera:
            ShowIf(camera(1), true);
            ShowIf(camera(0), false);
            break;
        case EnumClass::CameraType::MenuCamera:
            ShowIf(camera(0), true);
            ShowIf(camera(1), false);
            break;
    }
}

void MainMenuControllerStack::EnableCameraIndex(int cameraType) {
    if (cameraType == static_cast<int>(EnumClass::CameraType::MenuCamera))
        EnableCamera(EnumClass::CameraType::MenuCamera);
    else if (cameraType == static_cast<int>(EnumClass::CameraType::GarageCamera))
        EnableCamera(EnumClass::CameraType::GarageCamera);
}

void MainMenuControllerStack::GarageClicked() {
    engine::KeyValueStore& store = engine::Store();
    if (!store.HasKey(storekeys::kName) || store.GetInt(storekeys::kCheckProfile, 0) < 3) {
        AddPanelToStackAndLoad(12);
        return;
    }
    AddPanelToStackAndLoad(4);
    EnableCamera(EnumClass::CameraType::GarageCamera);
    if (!panels.empty()) ShowIf(panels[0], false);
}

void MainMenuControllerStack::ExitClicked() { AddPanelToStackAndLoad(2); }

void MainMenuControllerStack::FreeCoinsClicked() {
    giveFreeCoins = true;
    PlayMenuClick();
    RewardedVideoService* video = RewardedVideoService::Current();
    if (!video) return;
    // Looked up again when the reward arrives: the player may have left the
    // menu while the video played.
    video->ShowRewardedVideo([] {
        if (ShopController* shop = ShopController::Instance()) shop->PayRewardedVideo();
    });
}

void MainMenuControllerStack::OpenPage(const std::string& address) {
    GetEngine().GetPlatform().OpenAddress(address);
    PlayMenuClick();
}

void MainMenuControllerStack::Privacy() { OpenPage(privacyPolicyAddress); }
void MainMenuControllerStack::RateUs() { OpenPage(storePageAddress); }
void MainMenuControllerStack::More() { OpenPage(developerPageAddress); }

void MainMenuControllerStack::Active() {
    ShowIf(DailyReward, true);
    PlayMenuClick();
}

void MainMenuControllerStack::Profilebtn() {
    engine::KeyValueStore& store = engine::Store();
    ShowIf(ViewProfilePanel, true);
    SetText(ShowNameText, store.GetString(storekeys::kName));
    SetText(ShowAgeText, store.GetString(storekeys::kAge));
    SetText(ShowGender, store.GetString(storekeys::kGender));
}

void MainMenuControllerStack::Enter_Data() {
    const std::string name = NameText ? NameText->text : std::string();
    const std::string age = AgeText ? AgeText->text : std::string();
    // 1.
    SetText(ShowNameText, name);
    SetText(ShowAgeText, age);
    // 2.
    const int genderIndex = Gender ? Gender->Value() : 0;
    const char* gender = genderIndex == 0 ? "Male" : genderIndex == 1 ? "Female" : "Not Prefer";
    SetText(ShowGender, gender);
    // 3.
    engine::KeyValueStore& store = engine::Store();
    store.SetString(storekeys::kName, name);
    store.SetString(storekeys::kAge, age);
    store.SetString(storekeys::kGender, gender);
    // 4.
    const int length = TextUnitCount(name);
    // 5.
    if (length >= 3) {
        ShowIf(EditProfilePanel, false);
        ShowIf(ViewProfilePanel, true);
    }
    // 6.
    checkprofile = length;
    store.SetInt(storekeys::kCheckProfile, length);
}

void MainMenuControllerStack::Close_Profile() {
    ShowIf(EditProfilePanel, true);
    AddPanelToStackAndLoad(10);
}

engine::SceneObject* MainMenuControllerStack::TopPanel() const {
    return panelsStack.empty() ? nullptr : panelsStack.back();
}

int MainMenuControllerStack::IndexOf(const engine::SceneObject* panel) const {
    for (size_t i = 0; i < panels.size(); ++i)
        if (panel && panels[i] == panel) return static_cast<int>(i);
    return -1;
}

void MainMenuControllerStack::RegisterOperations(engine::OperationTable& t) {
    t.Add("AddPanelToStackAndLoad", &MainMenuControllerStack::AddPanelToStackAndLoad);
    t.Add("RemoveLastPanelFormStack", &MainMenuControllerStack::RemoveLastPanelFormStack);
    t.Add("UpdateCoins", &MainMenuControllerStack::UpdateCoins);
    t.Add("EnableCamera", &MainMenuControllerStack::EnableCameraIndex);
    t.Add("GarageClicked", &MainMenuControllerStack::GarageClicked);
    t.Add("ExitClicked", &MainMenuControllerStack::ExitClicked);
    t.Add("FreeCoinsClicked", &MainMenuControllerStack::FreeCoinsClicked);
    t.Add("Privacy", &MainMenuControllerStack::Privacy);
    t.Add("RateUs", &MainMenuControllerStack::RateUs);
    t.Add("More", &MainMenuControllerStack::More);
    t.Add("Active", &MainMenuControllerStack::Active);
    t.Add("Profilebtn", &MainMenuControllerStack::Profilebtn);
    t.Add("Enter_Data", &MainMenuControllerStack::Enter_Data);
    t.Add("Close_Profile", &MainMenuControllerStack::Close_Profile);
    t.Add("PlayGame", &MainMenuControllerStack::PlayGame);
    t.Add("No", &MainMenuControllerStack::No);
    t.Add("ShowInterstitial", &MainMenuControllerStack::ShowInterstitial);
}
