// The modal panels of the drive: the objective, pause, complete and fail
// panels, and the cargo exchange's prompt, each widget placed as it is made.
#include <string>

#include "content/HudLayout.h"
#include "content/SceneParts.h"
#include "content/SoundCues.h"
#include "content/driving/DrivingParts.h"
#include "game/ads/LevelCompleteUIHandler.h"
#include "game/ads/LevelFailUIHandler.h"
#include "game/ads/PausePanelUIHandler.h"
#include "game/driving/GameplaySoundController.h"
#include "game/state/MyPrefsController.h"
#include "kits/replay/ReplayOffer.h"

namespace content::driving {

namespace {

namespace L = hud_layout;
using engine::Vec3;

engine::Label* PanelText(BuildKit& b, SceneObject* panel, const std::string& name,
                         const std::string& text, int fontSize, Vec3 local, const Spot& spot) {
    engine::Label* label = b.Text(panel, name, text, fontSize, local);
    Place(label->Object(), spot);
    return label;
}

engine::Button* PanelButton(BuildKit& b, SceneObject* panel, const std::string& name,
                            const std::string& caption, Vec3 local, const Spot& spot,
                            const char* icon = nullptr) {
    engine::Button* button = b.MakeButton(panel, name, caption, local);
    Place(button->Object(), spot);
    if (icon) SetButtonIcon(button->Object(), icon, true);
    return button;
}

}  // namespace

PanelParts BuildPanels(BuildKit& b, GameplaySoundController* desk) {
    PanelParts out;
    out.objectivesPanel = b.Root("ObjectivesPanel", false);
    SceneObject* objectives = out.objectivesPanel;
    b.Picture(objectives, "objective_panel", {0.05f, 0.05f, 0.1f, 0.85f});
    PanelText(b, objectives, "Title", "OBJECTIVE", 30, {0, 90, 0}, L::kObjectivesTitle);
    out.objectiveText = PanelText(b, objectives, "Text", "", 24, {}, L::kObjectivesText);
    out.objectivesOK = PanelButton(b, objectives, "OKButton", "OK", {0, -90, 0}, L::kObjectivesOK);
    // The OK button only closes the panel; the race hangs its own start on it.
    auto* close = out.objectivesOK->Object().Add<PanelSwitch>();
    close->target = objectives;
    out.objectivesOK->AddAction(close, "HideTarget");
    out.typeSound = b.Sound(objectives, "TypeSound", "typewriter", true, 1.0f);
    MakeScreen(*objectives, kPanelSortOrder);

    out.pausePanel = b.Root("PausePanel", false);
    SceneObject* pause = out.pausePanel;
    pause->Add<PausePanelUIHandler>();
    b.Picture(pause, "panel", {0, 0, 0, 0.8f});
    PanelText(b, pause, "Title", "PAUSED", 40, {0, 120, 0}, L::kPauseTitle);
    out.resumeButton =
        PanelButton(b, pause, "ResumeButton", "RESUME", {0, 40, 0}, L::kPauseResume, "resume");
    out.pauseHome =
        PanelButton(b, pause, "HomeButton", "HOME", {-120, -40, 0}, L::kPauseHome, "home");
    out.pauseRestart = PanelButton(b, pause, "RestartButton", "RESTART", {120, -40, 0},
                                   L::kPauseRestart, "restart");
    auto slider = [&](const char* name, const char* op, float value, Vec3 at, const Spot& spot) {
        SceneObject* o = b.Child(pause, name, at);
        b.Picture(o, "slider");
        auto* s = o->Add<engine::Slider>();
        s->SetValueWithoutNotify(value);
        s->AddAction(desk, op);
        Place(*o, spot);
    };
    slider("MusicSlider", "AdjustMusicVolumeSlider", MyPrefsController::GetMusicVolume(),
           {0, -110, 0}, L::kMusicSlider);
    slider("SoundsSlider", "AdjustSoundsVolumeSlider", MyPrefsController::GetSoundsVolume(),
           {0, -150, 0}, L::kSoundsSlider);
    SetCaptionIcon(*AddCaption(b.e, *pause, "MusicLabel", "MUSIC", L::kMusicLabel), "music");
    SetCaptionIcon(*AddCaption(b.e, *pause, "SoundsLabel", "SOUNDS", L::kSoundsLabel), "sound");
    AddCaption(b.e, *pause, "KeysText", kKeysCaption, L::kKeysText, 24);
    MakeScreen(*pause, kPanelSortOrder);

    out.completePanel = b.Root("CompletePanel", false);
    SceneObject* complete = out.completePanel;
    complete->Add<LevelCompleteUIHandler>();
    b.Picture(complete, "panel_complete", {0, 0, 0, 0.8f});
    PanelText(b, complete, "Title", "LEVEL COMPLETE", 44, {0, 140, 0}, L::kCompleteTitle);
    out.rewardText = PanelText(b, complete, "RewardText", "0", 32, {0, 60, 0}, L::kRewardText);
    out.coinsText = PanelText(b, complete, "CoinsText", "0", 32, {0, 10, 0}, L::kCoinsText);
    out.nextButton =
        PanelButton(b, complete, "NextButton", "NEXT", {140, -100, 0}, L::kCompleteNext, "next");
    out.completeRestart = PanelButton(b, complete, "RestartButton", "RESTART", {0, -100, 0},
                                      L::kCompleteRestart, "restart");
    out.completeHome =
        PanelButton(b, complete, "HomeButton", "HOME", {-140, -100, 0}, L::kCompleteHome, "home");
    // Offered when the run keeps its drives in memory, as the game does.
    if (kits::ReplayOffer::Available()) {
        engine::Button* watch = PanelButton(b, complete, "WatchReplayButton", "WATCH REPLAY",
                                            {0, -160, 0}, L::kCompleteWatchReplay);
        watch->AddAction(watch->Object().Add<kits::ReplayOffer>(), "WatchReplay");
    }
    AddCaption(b.e, *complete, "RewardLabel", "REWARD", L::kRewardLabel);
    AddCaption(b.e, *complete, "CoinsLabel", "COINS", L::kCoinsLabel);
    MakeScreen(*complete, kPanelSortOrder);

    out.failPanel = b.Root("FailPanel", false);
    SceneObject* fail = out.failPanel;
    fail->Add<LevelFailUIHandler>();
    b.Picture(fail, "panel_fail", {0, 0, 0, 0.8f});
    PanelText(b, fail, "Title", "LEVEL FAILED", 44, {0, 140, 0}, L::kFailTitle);
    out.failReason = b.Child(fail, "Reason", {0, 60, 0}, false);
    out.failReasonText = b.Text(out.failReason, "Text", "", 26);
    Fill(out.failReasonText->Object());
    Place(*out.failReason, L::kFailReason);
    out.failRestart =
        PanelButton(b, fail, "RestartButton", "RESTART", {80, -100, 0}, L::kFailRestart, "restart");
    out.failHome = PanelButton(b, fail, "HomeButton", "HOME", {-80, -100, 0}, L::kFailHome, "home");
    AddFailJingle(b.e, *fail);
    MakeScreen(*fail, kPanelSortOrder);

    // The cargo exchange's prompt stands apart from the canvases that
    // the cutscene hides, so its OK stays tappable.
    out.exchangePanel = b.Root("CargoExchangePanel", false);
    SceneObject* exchange = out.exchangePanel;
    b.Picture(exchange, "panel", {0, 0, 0, 0.7f});
    PanelText(b, exchange, "Text", "The cargo has been swapped. Tap OK to drive on!", 26, {},
              L::kExchangeText);
    out.exchangeOK = PanelButton(b, exchange, "OKButton", "OK", {0, -80, 0}, L::kExchangeOK);
    auto* closeExchange = out.exchangeOK->Object().Add<PanelSwitch>();
    closeExchange->target = exchange;
    MakeScreen(*exchange, kPromptSortOrder);
    return out;
}

}  // namespace content::driving
