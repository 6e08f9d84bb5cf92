#include "game/frontend/PlayerSelectionController.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/store.h"
#include "game/ads/MainGameManager.h"
#include "game/common/Checked.h"
#include "game/common/Singleton.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"
#include "game/state/MyPrefsController.h"

engine::Ref<PlayerSelectionController> PlayerSelectionController::_instance;

namespace {
void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
}
void SetLook(engine::SceneObject* button, const engine::Material& material) {
    if (!button) return;
    if (auto* picture = button->Get<engine::Picture>()) picture->material = material;
}
}  // namespace

PlayerSelectionController::~PlayerSelectionController() { ForgetInstance(_instance); }

PlayerSelectionController* PlayerSelectionController::Instance() { return FindInstance(_instance); }

void PlayerSelectionController::Start() {
    MyPrefsController::UnlockPlayer(0);
    // A stored truck the garage does not have (a damaged store, a shorter
    // list) falls back to the free truck, so the display always shows one.
    int stored = MyPrefsController::GetCurrentPlayer();
    if (!PointerAt(players, stored)) {
        engine::Log("no truck " + std::to_string(stored) + " in the garage; showing truck 0");
        stored = 0;
    }
    currentPlayerIndex = stored;
    lastPlayerIndex = stored;
    ShowPlayer(currentPlayerIndex);
    SetShown(successText, false);
}

void PlayerSelectionController::ShowPlayer(int playerIndex) {
    for (engine::SceneObject* model : players) SetShown(model, false);
    if (engine::SceneObject* model = PointerAt(players, playerIndex)) {
        if (playerSpawnPosition)
            model->SetPositionAndRotation(playerSpawnPosition->Position(),
                                          playerSpawnPosition->Rotation());
        model->Show();
    }
    FillSpecs();
    CheckIfUnlocked(playerIndex);
    if (spawnParticle) spawnParticle->Play();
}

void PlayerSelectionController::FillSpecs() {
    const CarSpecs* s = ElementOrNull(carSpecs, currentPlayerIndex);
    if (!s) return;
    const float fills[3] = {s->speed, s->power, s->handling};
    for (int bar = 0; bar < 3; ++bar)
        if (engine::Picture* fill = PointerAt(carSpecsFillBars, bar))
            StartRoutine(Lerp(fill, fills[bar], 0.5f));
    if (truckNameText) truckNameText->text = s->truckName;
}

// Bars run on the garage: hiding the garage stops them where they are. Two
// animations of one bar may overlap; the later one is resumed later each
// frame, so the bar ends at the value shown last.
engine::Routine PlayerSelectionController::Lerp(engine::Picture* slider, float fillAmount,
                                                float lerpDuration) {
    engine::Ref<engine::Picture> bar(slider);
    bar->fillAmount = 0.0f;
    float elapsed = 0.0f;
    while (elapsed < lerpDuration) {
        if (!bar) co_return;
        bar->fillAmount = fillAmount * std::clamp(elapsed / lerpDuration, 0.0f, 1.0f);
        elapsed += GetEngine().DeltaTime();
        co_await engine::NextFrame();
    }
    if (bar) bar->fillAmount = fillAmount;
}

void PlayerSelectionController::CheckIfUnlocked(int playerIndex) {
    if (MyPrefsController::CheckIfPlayerUnlocked(playerIndex) == 1) {
        SetShown(lockIcon, false);
        SetShown(playButton, true);
        SetShown(buyButton, false);
        if (priceText) priceText->text = "UNLOCKED";
        SetLook(buyButton, engine::Material{});
        SetLook(playButton, shinyMaterial);
    } else {
        SetShown(lockIcon, true);
        SetShown(playButton, false);
        SetShown(buyButton, true);
        const int* price = ElementOrNull(playerPrices, playerIndex);
        if (priceText) priceText->text = price ? std::to_string(*price) : std::string();
        SetLook(buyButton, shinyMaterial);
        SetLook(playButton, engine::Material{});
    }
}

void PlayerSelectionController::Players(int index) {
    if (!PointerAt(players, index)) {
        engine::Log("no truck " + std::to_string(index) + " in the garage");
        return;
    }
    currentPlayerIndex = index;
    MyPrefsController::SetCurrentPlayer(index);
    ShowPlayer(index);
    PlayMenuClick();
}

void PlayerSelectionController::Next() {
    if (currentPlayerIndex >= static_cast<int>(players.size()) - 1) return;
    ++currentPlayerIndex;
    ShowPlayer(currentPlayerIndex);
    PlayMenuClick();
}

void PlayerSelectionController::Prev() {
    if (currentPlayerIndex <= 0) return;
    --currentPlayerIndex;
    ShowPlayer(currentPlayerIndex);
    PlayMenuClick();
}

void PlayerSelectionController::BuyPlayer() {
    const int c = currentPlayerIndex;
    const int* price = ElementOrNull(playerPrices, c);
    if (!price) {
        engine::Log("no price for truck " + std::to_string(c));
        return;
    }
    const int p = *price;
    if (MyPrefsController::GetCoins() < p) {
        engine::Log("no money ");
        if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance())
            stack->AddPanelToStackAndLoad(5);
    } else {
        // The truck and its price land together: a kill in between must not
        // give the truck away or take the coins for nothing.
        bool bought = false;
        {
            engine::KeyValueStore::Transaction purchase(engine::Store());
            MyPrefsController::UnlockPlayer(c);
            MyPrefsController::SubtractCoins(p);
            bought = purchase.Commit();
        }
        if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance())
            stack->UpdateCoins(0);
        // Shown as the store has it: still locked if the purchase was not saved.
        ShowPlayer(c);
        SetShown(successText, bought);
    }
    PlayMenuClick();
}

// Play: the truck shown is the one driven (only an owned truck shows Play).
void PlayerSelectionController::SelectPlayer() {
    MyPrefsController::SetCurrentPlayer(currentPlayerIndex);
    if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance())
        stack->AddPanelToStackAndLoad(6);
    DisableGarageCamera();
    PlayMenuClick();
}

void PlayerSelectionController::BackClicked() {
    if (MyPrefsController::CheckIfPlayerUnlocked(currentPlayerIndex) == 1) {
        lastPlayerIndex = currentPlayerIndex;
    } else {
        currentPlayerIndex = lastPlayerIndex;
        MyPrefsController::SetCurrentPlayer(currentPlayerIndex);
    }
    ShowPlayer(currentPlayerIndex);
    DisableGarageCamera();
    if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance()) {
        stack->RemoveLastPanelFormStack();
        stack->AddPanelToStackAndLoad(0);
    }
    PlayMenuClick();
}

void PlayerSelectionController::DisableGarageCamera() {
    if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance())
        stack->EnableCamera(EnumClass::CameraType::MenuCamera);
}

void PlayerSelectionController::LoadGameplay() {
    GetEngine().LoadScene("Loading");
    if (MainGameManager* ads = Placements()) ads->ShowInterstitial();
}

void PlayerSelectionController::RegisterOperations(engine::OperationTable& t) {
    t.Add("ShowPlayer", &PlayerSelectionController::ShowPlayer);
    t.Add("Next", &PlayerSelectionController::Next);
    t.Add("Prev", &PlayerSelectionController::Prev);
    t.Add("Players", &PlayerSelectionController::Players);
    t.Add("CheckIfUnlocked", &PlayerSelectionController::CheckIfUnlocked);
    t.Add("BuyPlayer", &PlayerSelectionController::BuyPlayer);
    t.Add("SelectPlayer", &PlayerSelectionController::SelectPlayer);
    t.Add("BackClicked", &PlayerSelectionController::BackClicked);
    t.Add("DisableGarageCamera", &PlayerSelectionController::DisableGarageCamera);
    t.Add("LoadGameplay", &PlayerSelectionController::LoadGameplay);
}
