#include "content/MenuScene.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/MenuBuild.h"
#include "content/MenuParts.h"
#include "content/SceneParts.h"
#include "content/SoundCues.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "engine/ui.h"
#include "engine/view_scale.h"
#include "game/ads/ExitPanelUIHandler.h"
#include "game/ads/MonetizationManager.h"
#include "game/ads/SettingPanelUIHandler.h"
#include "game/frontend/Achivements.h"
#include "game/frontend/ExitController.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MediationRewardedVideo.h"
#include "game/frontend/MenuSoundController.h"
#include "game/frontend/RewardedVideo.h"
#include "game/frontend/SettingsController.h"
#include "game/frontend/ShopController.h"
#include "game/state/CoinPayout.h"
#include "kits/extras/DailyRewards.h"
#include "kits/traffic/TrafficDensity.h"
#include "kits/vehicle/SteeringSetting.h"

namespace content {

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::Vec3;

// The Back of every page, in the top-left corner; upright, under the banner
// along the top.
constexpr Box kBackBox{150, 70, 240, 90};
constexpr TallBox kTallBackBox{150, 165, 240, 90};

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
        BuildSettingsPanel(build);
        BuildExitPanel(build);
        BuildNotEnoughCoinsPanel(build);
        BuildAchievementsPanel(build);
        BuildProfilePanels(build);
        BuildInfoPanel(build);
        BuildSelectionPanels(build);
        BuildGarage(build);
        // Last in the screen, so it stays on top of every panel.
        BuildCoinsBar();
        BuildPopups();
        GiveIcons(screenRoot_);
    }

private:
    // Buttons and captions by name get the icon the window draws in code.
    static void GiveIcons(SceneObject* root) {
        static constexpr std::pair<std::string_view, const char*> kIcons[] = {
            {"BackButton", "back"},    {"SettingsButton", "settings"}, {"PlayButton", "resume"},
            {"NextButton", "forward"}, {"PrevButton", "back"},         {"MusicLabel", "music"},
            {"SoundsLabel", "sound"},  {"LeftArrow", "back"},          {"RightArrow", "forward"},
        };
        for (SceneObject* o : root->Hierarchy(true))
            for (const auto& [name, icon] : kIcons) {
                if (o->name != name) continue;
                if (auto* p = o->Get<engine::Picture>())
                    p->sprite = std::string("button_") + icon;
                else if (o->Get<engine::Label>())
                    o->Add<engine::Picture>()->sprite = std::string("icon_") + icon;
            }
    }

    void BuildCameras() {
        world_ = e_.CreateObject("MenuWorld");
        menuCamera_ = e_.CreateObject("MenuCamera", world_);
        menuCamera_->Add<engine::Camera>();
        // In front of the turntable and a little to the left, low enough that
        // the truck stands in the gap between the logo and the Play button.
        menuCamera_->SetPosition({-4.2f, 3.6f, -11.8f});
        menuCamera_->LookAt({0, 1.1f, 0});
        // Upright the view keeps less than the landscape framing's width (a
        // 60-degree view at 16:9 is 91.5 across), so the truck fills the gap
        // between the logo and the buttons.
        menuCamera_->Get<engine::Camera>()->minHorizontalFieldOfView = 62.0f;
        garageCamera_ = e_.CreateObject("GarageCamera", world_);
        garageCamera_->Add<engine::Camera>();
        garageCamera_->SetPosition({7, 3.5f, -10});
        // Aimed a little left of the turntable, so the truck stands right of
        // the centre, clear of the truck's data card.
        garageCamera_->LookAt({-0.8f, 1.5f, -0.6f});
        // Upright the garage frames the truck closer than the landscape width
        // would: the turntable fills the room between the title and the
        // buttons. Sideways the 60-degree view gives more than this anyway.
        garageCamera_->Get<engine::Camera>()->minHorizontalFieldOfView = 62.0f;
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
        // With the ad networks running, the mediation serves the video instead.
        if (MonetizationVelkora::MonetizationManager::instance)
            system_->Add<MediationRewardedVideo>();
    }

    void BuildMainMenuPanel(MenuBuild& b) {
        SceneObject* p = b.NewPanel(panel::kMainMenu, "MainMenuPanel", "");
        // The showroom and the player's truck stand behind the main menu: its
        // backdrop only tints them, and the logo takes the title's place.
        if (SceneObject* backdrop = p->FindChild("Backdrop"))
            if (auto* picture = backdrop->Get<engine::Picture>()) picture->color.a = 0.12f;
        MenuPicture(p, "Logo", {960, 215, 900, 190}, {1.0f, 0.78f, 0.15f, 1})->sprite = "art_logo";
        // Upright, clear below the banner and the coins along the top.
        Upright(p, {{"Logo", {540, 470, 900, 190}}});
        MenuButton(p, "PlayButton", "PLAY", {960, 762, 520, 126}, stack_, "GarageClicked");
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
        MenuButton(p, "PrivacyButton", "PRIVACY", {420, 890, 300, 90}, stack_, "Privacy");
        MenuButton(p, "RateUsButton", "RATE US", {780, 890, 300, 90}, stack_, "RateUs");
        MenuButton(p, "MoreButton", "MORE GAMES", {1140, 890, 300, 90}, stack_, "More");
        MenuButton(p, "ExitButton", "EXIT", {right, 890, 340, 90}, stack_, "ExitClicked");
        // Upright: the truck in the middle under the logo, and below it, in
        // thumb reach, PLAY over two columns of pages, the outside pages in a
        // row under them and EXIT last.
        struct Upright {
            const char* name;
            engine::Vec2 size, at;
        };
        const Upright upright[] = {
            {"PlayButton", {560, 150}, {0, 300}},
            {"ProfileButton", {420, 100}, {-230, 430}},
            {"SettingsButton", {420, 100}, {230, 430}},
            {"DailyRewardButton", {420, 100}, {-230, 545}},
            {"AchievementsButton", {420, 100}, {230, 545}},
            {"FreeCoinsButton", {420, 100}, {-230, 660}},
            {"InfoButton", {420, 100}, {230, 660}},
            {"PrivacyButton", {300, 90}, {-330, 790}},
            {"RateUsButton", {300, 90}, {0, 790}},
            {"MoreButton", {300, 90}, {330, 790}},
            {"ExitButton", {340, 90}, {0, 900}},
        };
        for (const Upright& u : upright)
            if (SceneObject* o = p->FindChild(u.name))
                o->Get<engine::RectLayout>()->PlacePortrait({0.5f, 0.5f}, u.size, u.at);
    }

    // Every page but the main menu has its Back in the top-left corner.
    void BackButton(SceneObject* p) {
        MenuButton(p, "BackButton", "BACK", kBackBox, stack_, "RemoveLastPanelFormStack");
        Upright(p, {{"BackButton", kTallBackBox}});
    }

    void BuildSettingsPanel(MenuBuild& b) {
        SceneObject* p = b.NewPanel(panel::kSettings, "SettingsPanel", "SETTINGS");
        p->Add<SettingPanelUIHandler>();
        // The big banner shows over the top-left corner while this panel is
        // open, so its Back sits bottom-left and everything else
        // keeps right of and below the banner.
        MenuButton(p, "BackButton", "BACK", {170, 1000, 240, 90}, stack_,
                   "RemoveLastPanelFormStack");
        auto* settings = system_->Add<SettingsController>();

        MenuLabel(p, "ControlsLabel", "CONTROLS", {1200, 220, 600, 60}, 40);
        const char* schemes[] = {"BUTTONS", "STEERING WHEEL", "TILT"};
        const char* names[] = {"ButtonsControl", "SteeringControl", "TiltControl"};
        for (int i = 0; i < 3; ++i) {
            const float x = 820.0f + 380.0f * static_cast<float>(i);
            MenuButton(p, names[i], schemes[i], {x, 320, 340, 110}, settings, "EnableControls", i);
            engine::Picture* mark =
                MenuPicture(p, std::string(names[i]) + "Selected", {x, 392, 340, 14}, kAccentColor);
            settings->controlsSelectedObjects.push_back(&mark->Object());
        }

        // The state shows on the toggle itself: a bar under the ON or OFF
        // button, as under the chosen control scheme. Music and sounds share
        // a row; the edge smoothing has the one under it.
        auto toggle = [&](const std::string& w, const char* caption, float x, float y,
                          engine::Component* target, const char* op, SceneObject*& on,
                          SceneObject*& off) {
            MenuLabel(p, w + "Label", caption, {x, y, 300, 80}, 40);
            MenuButton(p, w + "OnButton", "ON", {x + 270, y, 180, 90}, target, op, true);
            MenuButton(p, w + "OffButton", "OFF", {x + 470, y, 180, 90}, target, op, false);
            on = &MenuPicture(p, w + "OnSelected", {x + 270, y + 55, 180, 12}, kAccentColor)
                      ->Object();
            off = &MenuPicture(p, w + "OffSelected", {x + 470, y + 55, 180, 12}, kAccentColor)
                       ->Object();
            off->Hide();
        };
        // Town traffic: four buttons, the stored choice marked like the control scheme.
        auto* density = system_->Add<kits::TrafficDensityChooser>();
        // Right of the big banner, which reaches down past the controls.
        MenuLabel(p, "TrafficLabel", "TRAFFIC", {730, 470, 220, 80}, 36);
        const char* levels[] = {"OFF", "LOW", "NORMAL", "HIGH"};
        for (int i = 0; i < 4; ++i) {
            const float x = 960.0f + 240.0f * static_cast<float>(i);
            const std::string name = std::string("Traffic") + levels[i];
            MenuButton(p, name + "Button", levels[i], {x, 470, 220, 90}, density,
                       "ChooseTrafficDensity", i);
            density->marks.push_back(
                &MenuPicture(p, name + "Selected", {x, 525, 220, 12}, kAccentColor)->Object());
        }
        toggle("Music", "MUSIC", 330, 580, settings, "MusicEnable", settings->musicOn,
               settings->musicOff);
        toggle("Sounds", "SOUNDS", 1130, 580, settings, "SoundEnable", settings->soundOn,
               settings->soundOff);
        auto* smoothing = p->Add<AntiAliasingToggle>();
        toggle("AntiAliasing", "ANTI-ALIASING", 330, 690, smoothing, "SetAntiAliasing",
               smoothing->onMark, smoothing->offMark);
        // Beside it, the 3D view's resolution, where the window offers one.
        auto* scale = p->Add<ViewScaleChooser>();
        scale->row.push_back(
            &MenuLabel(p, "ViewScaleLabel", "RESOLUTION", {1130, 690, 300, 80}, 40)->Object());
        const char* scales[] = {"FULL", "3/4", "HALF"};
        const char* scaleNames[] = {"ViewScaleFull", "ViewScaleThreeQuarters", "ViewScaleHalf"};
        for (int i = 0; i < 3; ++i) {
            const float x = 1370.0f + 180.0f * static_cast<float>(i);
            const std::string name = scaleNames[i];
            scale->row.push_back(&MenuButton(p, name + "Button", scales[i], {x, 690, 160, 90},
                                             scale, "ChooseViewScale", engine::kViewScales[i])
                                      ->Object());
            scale->marks.push_back(
                &MenuPicture(p, name + "Selected", {x, 745, 160, 12}, kAccentColor)->Object());
        }

        auto volume = [&](const char* name, const char* label, float y, const char* op) {
            MenuLabel(p, std::string(name) + "Label", label, {400, y, 360, 80}, 36);
            SceneObject* o = e_.CreateObject(name, p);
            At(o, {1150, y, 700, 60});
            o->Add<engine::Picture>()->color = kDialogColor;
            auto* slider = o->Add<engine::Slider>();
            slider->onValueChanged.push_back(engine::Action{sound_, op, {}, false, {}});
            return slider;
        };
        sound_->musicVolumeSlider =
            volume("MusicVolumeSlider", "MUSIC VOLUME", 800, "AdjustMusicVolumeSlider");
        sound_->soundVolumeSlider =
            volume("SoundsVolumeSlider", "SOUND VOLUME", 905, "AdjustSoundsVolumeSlider");

        // How much lock, and how quick a turn-in, the player's steering gets:
        // the bottom row, clear of the big banner and beside Back.
        MenuLabel(p, "SteeringLabel", "STEERING", {560, 1000, 360, 80}, 36);
        SceneObject* steering = e_.CreateObject("SteeringSensitivitySlider", p);
        At(steering, {1150, 1000, 700, 60});
        steering->Add<engine::Picture>()->color = kDialogColor;
        auto* steeringSetting = steering->Add<kits::SteeringSetting>();
        steeringSetting->slider = steering->Add<engine::Slider>();
        steeringSetting->slider->minValue = kits::kMinSteeringSensitivity;
        steeringSetting->slider->maxValue = kits::kMaxSteeringSensitivity;
        steeringSetting->slider->AddAction(steeringSetting, "SetSensitivity");

        // Upright: one column under the big banner, which takes the top-left
        // corner under the strip along the top, Back at the foot.
        Upright(p, {{"Title", {840, 330, 440, 70}},
                    {"ControlsLabel", {540, 640, 600, 60}},
                    {"ButtonsControl", {185, 720, 330, 110}},
                    {"SteeringControl", {540, 720, 330, 110}},
                    {"TiltControl", {895, 720, 330, 110}},
                    {"ButtonsControlSelected", {185, 790, 330, 14}},
                    {"SteeringControlSelected", {540, 790, 330, 14}},
                    {"TiltControlSelected", {895, 790, 330, 14}},
                    {"TrafficLabel", {540, 860, 600, 60}},
                    {"ViewScaleLabel", {250, 1378, 420, 80}},
                    {"MusicVolumeSliderLabel", {540, 1450, 600, 60}},
                    {"MusicVolumeSlider", {540, 1510, 900, 60}},
                    {"SoundsVolumeSliderLabel", {540, 1578, 600, 60}},
                    {"SoundsVolumeSlider", {540, 1638, 900, 60}},
                    {"SteeringLabel", {540, 1706, 600, 60}},
                    {"SteeringSensitivitySlider", {540, 1766, 900, 60}},
                    {"BackButton", {170, 1845, 240, 90}}});
        const char* uprightScales[] = {"ViewScaleFull", "ViewScaleThreeQuarters", "ViewScaleHalf"};
        for (int i = 0; i < 3; ++i) {
            const float x = 590.0f + 170.0f * static_cast<float>(i);
            const std::string name = uprightScales[i];
            Upright(p, {{(name + "Button").c_str(), {x, 1378, 150, 90}},
                        {(name + "Selected").c_str(), {x, 1428, 150, 10}}});
        }
        const char* traffic[] = {"TrafficOFF", "TrafficLOW", "TrafficNORMAL", "TrafficHIGH"};
        for (int i = 0; i < 4; ++i) {
            const float x = 142.0f + 265.0f * static_cast<float>(i);
            const std::string name = traffic[i];
            Upright(p, {{(name + "Button").c_str(), {x, 940, 245, 90}},
                        {(name + "Selected").c_str(), {x, 995, 245, 12}}});
        }
        const char* rows[] = {"Music", "Sounds", "AntiAliasing"};
        for (int i = 0; i < 3; ++i) {
            const float y = 1066.0f + 104.0f * static_cast<float>(i);
            const std::string w = rows[i];
            Upright(p, {{(w + "Label").c_str(), {250, y, 420, 80}},
                        {(w + "OnButton").c_str(), {620, y, 200, 90}},
                        {(w + "OffButton").c_str(), {860, y, 200, 90}},
                        {(w + "OnSelected").c_str(), {620, y + 50, 200, 10}},
                        {(w + "OffSelected").c_str(), {860, y + 50, 200, 10}}});
        }
    }

    void BuildNotEnoughCoinsPanel(MenuBuild& b) {
        SceneObject* p =
            b.NewPanel(panel::kNotEnoughCoins, "NotEnoughCoinsPanel", "NOT ENOUGH COINS");
        BackButton(p);
        MenuLabel(p, "Message", "This truck costs more coins than you have.", {960, 380, 1400, 80},
                  44);
        MenuLabel(p, "Hint", "Finish levels, claim achievements or watch a video for coins.",
                  {960, 470, 1400, 70}, 32);
        MenuButton(p, "FreeCoinsButton", "FREE COINS", {760, 680, 360, 130}, stack_,
                   "FreeCoinsClicked");
        MenuButton(p, "OKButton", "OK", {1160, 680, 360, 130}, stack_, "RemoveLastPanelFormStack");
        Upright(p, {{"Message", {540, 640, 960, 160}},
                    {"Hint", {540, 820, 960, 120}},
                    {"FreeCoinsButton", {540, 1060, 520, 130}},
                    {"OKButton", {540, 1230, 520, 130}}});
    }

    void BuildAchievementsPanel(MenuBuild& b) {
        SceneObject* p = b.NewPanel(panel::kAchievements, "AchievementsPanel", "ACHIEVEMENTS");
        BackButton(p);
        auto* achievements = p->Add<Achivements>();
        MenuLabel(p, "Hint", "A milestone reached can be claimed until it is claimed.",
                  {960, 225, 1400, 50}, 30);
        for (int i = 0; i < 4; ++i) {
            const float y = 320.0f + 170.0f * static_cast<float>(i);
            SceneObject* row = e_.CreateObject("Achievement" + std::to_string(i + 1), p);
            At(row, {960, y, 1400, 140})->blocksTaps = false;
            row->Add<engine::Picture>()->color = kDialogColor;
            const Box rowBox{0, 0, 0, 0, 1400, 140};
            auto in = [&](float x, float w, float h) {
                Box box = rowBox;
                box.x = x;
                box.y = 70;
                box.w = w;
                box.h = h;
                return box;
            };
            MenuLabel(row, "Text",
                      "Finish " + std::to_string(Achivements::kMilestones[i]) +
                          " levels: " + std::to_string(Achivements::kCoinsPerClaim) + " coins",
                      in(400, 700, 80), 40);
            Torvik entry;
            entry.UnClaim = &MenuLabel(row, "Locked", "LOCKED", in(1000, 260, 100), 36)->Object();
            engine::Button* claim =
                MenuButton(row, "ClaimButton", "CLAIM", in(1000, 260, 100), achievements, "Claim1");
            entry.Claim = &claim->Object();
            entry.Claim->Hide();
            entry.Mark = &MenuLabel(row, "Claimed", "CLAIMED", in(1250, 200, 100), 36)->Object();
            entry.Mark->Hide();
            achievements->Array.push_back(entry);
            // Upright, a taller row: the milestone over its buttons.
            constexpr float kRowW = 1000, kRowH = 230;
            Upright(p, {{row->name.c_str(),
                         {540, 560.0f + 270.0f * static_cast<float>(i), kRowW, kRowH}}});
            Upright(row, {{"Text", {500, 65, 940, 80, kRowW, kRowH}},
                          {"Locked", {330, 165, 300, 100, kRowW, kRowH}},
                          {"ClaimButton", {330, 165, 300, 100, kRowW, kRowH}},
                          {"Claimed", {700, 165, 300, 100, kRowW, kRowH}}});
        }
        Upright(p, {{"Hint", {540, 410, 960, 100}}});
    }

    void BuildProfilePanels(MenuBuild& b) {
        // 10: the profile form, opened by Close_Profile.
        SceneObject* p = b.NewPanel(panel::kProfile, "ProfilePanel", "PROFILE");
        BackButton(p);
        SceneObject* form = e_.CreateObject("EditProfilePanel", p);
        form->Add<engine::RectLayout>()->Fill();
        form->Get<engine::RectLayout>()->blocksTaps = false;
        stack_->EditProfilePanel = form;
        auto field = [&](const char* name, const char* label, float y) {
            MenuLabel(form, std::string(name) + "Label", label, {560, y, 360, 80}, 40);
            SceneObject* o = e_.CreateObject(name, form);
            At(o, {1100, y, 720, 90});
            o->Add<engine::Picture>()->color = kDialogColor;
            return o->Add<engine::TextField>();
        };
        stack_->NameText = field("NameField", "NAME", 260);
        stack_->AgeText = field("AgeField", "AGE", 400);
        MenuLabel(form, "GenderLabel", "GENDER", {560, 540, 360, 80}, 40);
        SceneObject* gender = e_.CreateObject("GenderDropdown", form);
        At(gender, {1100, 540, 720, 90});
        gender->Add<engine::Picture>()->color = kDialogColor;
        stack_->Gender = gender->Add<engine::Dropdown>();
        stack_->Gender->options = {"Male", "Female", "Not prefer"};
        MenuLabel(form, "Hint", "A name of 3 or more characters opens the garage.",
                  {960, 680, 1400, 60}, 32);
        MenuButton(form, "SaveButton", "SAVE", {960, 820, 420, 130}, stack_, "Enter_Data");
        // Upright, each name over its field.
        Upright(form, {{"NameFieldLabel", {540, 480, 900, 60}},
                       {"NameField", {540, 570, 900, 100}},
                       {"AgeFieldLabel", {540, 700, 900, 60}},
                       {"AgeField", {540, 790, 900, 100}},
                       {"GenderLabel", {540, 920, 900, 60}},
                       {"GenderDropdown", {540, 1010, 900, 100}},
                       {"Hint", {540, 1150, 960, 100}},
                       {"SaveButton", {540, 1320, 520, 130}}});

        // 12: shown instead of the garage while the profile is incomplete.
        SceneObject* q =
            b.NewPanel(panel::kProfileRequired, "ProfileRequiredPanel", "PROFILE NEEDED");
        BackButton(q);
        MenuLabel(q, "Message", "Create your profile before you enter the garage.",
                  {960, 380, 1400, 80}, 44);
        MenuLabel(q, "Hint", "Your name needs 3 or more characters.", {960, 470, 1400, 70}, 32);
        MenuButton(q, "CreateProfileButton", "CREATE PROFILE", {960, 680, 520, 130}, stack_,
                   "Close_Profile");
        Upright(q, {{"Message", {540, 640, 960, 160}},
                    {"Hint", {540, 820, 960, 120}},
                    {"CreateProfileButton", {540, 1060, 600, 130}}});
    }

    void BuildInfoPanel(MenuBuild& b) {
        SceneObject* p = b.NewPanel(panel::kInfo, "InfoPanel", "HOW TO PLAY");
        BackButton(p);
        const char* lines[] = {
            "Career: thirteen levels. Park, fill tankers, pull trailers, race and deliver.",
            "Finishing a level opens the next one and pays coins.",
            "Location mode: pick a start and a destination and deliver the cargo.",
            "Keep the load on the trailer and watch the fuel and the clock.",
            "Buy stronger trucks in the garage with the coins you earn.",
            "Choose buttons, a steering wheel or tilt in the settings."};
        for (int i = 0; i < 6; ++i) {
            const std::string name = "Line" + std::to_string(i + 1);
            MenuLabel(p, name, lines[i], {960, 260.0f + 110.0f * static_cast<float>(i), 1600, 80},
                      36);
            // Upright, each line wraps over the canvas's width.
            Upright(p, {{name.c_str(), {540, 480.0f + 200.0f * static_cast<float>(i), 960, 170}}});
        }
    }

    void BuildExitPanel(MenuBuild& b) {
        SceneObject* p = b.NewPanel(panel::kExit, "ExitPanel", "EXIT");
        p->Add<ExitPanelUIHandler>();
        // Below the big banner that opens with this panel.
        MenuLabel(p, "Question", "Do you really want to quit?", {1060, 600, 1100, 100}, 48);
        // Cancel returns to the panel the player came from.
        MenuButton(p, "NoButton", "NO", {860, 790, 320, 130}, stack_, "RemoveLastPanelFormStack");
        auto* exit = p->Add<ExitController>();
        MenuButton(p, "YesButton", "YES", {1260, 790, 320, 130}, exit, "QuitGame");
        // Upright, below the big banner in the top-left corner.
        Upright(p, {{"Title", {840, 330, 440, 70}},
                    {"Question", {540, 760, 960, 140}},
                    {"NoButton", {330, 980, 340, 130}},
                    {"YesButton", {750, 980, 340, 130}}});
    }

    void BuildCoinsBar() {
        SceneObject* bar = e_.CreateObject("CoinsBar", screenRoot_);
        auto* r = bar->Add<engine::RectLayout>();
        r->Place({1, 0}, {300, 90}, {-30, 20}, {1, 0});
        // Upright the banner along the top takes most of its width: the
        // coins go under it.
        r->PlacePortrait({1, 0}, {300, 90}, {-30, 120}, {1, 0});
        r->blocksTaps = false;
        bar->Add<engine::Picture>()->color = kDialogColor;
        MenuLabel(bar, "CoinIcon", "COINS", {70, 45, 120, 70, 300, 90}, 28);
        stack_->totalCoinsText = MenuLabel(bar, "CoinsText", "0", {210, 45, 160, 70, 300, 90}, 40);
    }

    // A dialog of its own screen above the menu: a dim layer that swallows
    // every press that misses the dialog's buttons, and a box in the middle.
    SceneObject* Popup(SceneObject* popups, const char* name, const char* title, float w, float h) {
        SceneObject* root = e_.CreateObject(name, popups);
        root->Add<engine::RectLayout>()->Fill();
        root->Get<engine::RectLayout>()->blocksTaps = false;
        Backdrop(root, kDimColor, true);
        SceneObject* box = e_.CreateObject("Box", root);
        At(box, {960, 540, w, h})->blocksTaps = true;
        box->Add<engine::Picture>()->color = kDialogColor;
        MenuLabel(box, "Title", title, {w / 2, 70, w - 80, 90, w, h}, 52);
        root->Hide();
        return box;
    }

    void BuildPopups() {
        SceneObject* popups = e_.CreateObject("MenuPopups");
        popups->Add<engine::Screen>()->sortOrder = 10;

        // The saved profile, opened from the main menu and after a save.
        SceneObject* view = Popup(popups, "ViewProfilePanel", "PROFILE", 1000, 680);
        stack_->ViewProfilePanel = view->Parent();
        auto* popup = view->Parent()->Add<ProfilePopup>();
        const float w = 1000, h = 680;
        auto row = [&](const char* name, const char* label, float y) {
            MenuLabel(view, std::string(name) + "Label", label, {250, y, 300, 70, w, h}, 36);
            return MenuLabel(view, name, "", {650, y, 560, 70, w, h}, 40);
        };
        stack_->ShowNameText = row("ShowName", "NAME", 200);
        stack_->ShowAgeText = row("ShowAge", "AGE", 300);
        stack_->ShowGender = row("ShowGender", "GENDER", 400);
        MenuButton(view, "EditButton", "EDIT", {300, 570, 320, 110, w, h}, popup, "Edit");
        MenuButton(view, "CloseButton", "CLOSE", {700, 570, 320, 110, w, h}, popup, "Close");

        // The daily reward, shown by itself on the first menu start.
        const float dw = 1400, dh = 760;
        SceneObject* daily = Popup(popups, "DailyReward", "DAILY REWARD", dw, dh);
        stack_->DailyReward = daily->Parent();
        auto* rewards = daily->Add<kits::DailyRewards>();
        for (int d = 0; d < kits::DailyRewards::kCycle; ++d) {
            const float x = 140.0f + 186.0f * static_cast<float>(d);
            SceneObject* tile = e_.CreateObject("Day" + std::to_string(d + 1), daily);
            At(tile, {x, 300, 160, 200, dw, dh})->blocksTaps = false;
            tile->Add<engine::Picture>()->color = kPanelColor;
            // Every tile is its prize over a foot that names the day; today's
            // tile is lighter, its foot saying so, and a prize taken says so
            // on its foot. A foot's word sits on its own plate, so it takes
            // the plate's ink.
            auto foot = [&](SceneObject* parent, const char* name, const std::string& word,
                            engine::Color color) {
                engine::Picture* plate =
                    MenuPicture(parent, name, {80, 176, 160, 48, 160, 200}, color);
                auto* label = plate->Object().Add<engine::Label>();
                label->text = word;
                label->fontSize = 26;
                return &plate->Object();
            };
            // The last tile's prize holds for every later day of a streak.
            const bool last = d + 1 == kits::DailyRewards::kCycle;
            foot(tile, "Text", "DAY " + std::to_string(d + 1) + (last ? "+" : ""), kDialogColor);
            SceneObject* today =
                &MenuPicture(tile, "Today", {80, 100, 160, 200, 160, 200}, engine::theme::kCard)
                     ->Object();
            foot(today, "Mark", "TODAY", kAccentColor);
            today->Hide();
            rewards->dayToday.push_back(today);
            // Too wide for one line at this size, every prize wraps its
            // figure over its word.
            rewards->dayPrize.push_back(
                MenuLabel(tile, "Prize", "", {80, 76, 124, 130, 160, 200}, 36));
            SceneObject* taken = foot(tile, "Taken", "CLAIMED", engine::theme::kGood);
            taken->Hide();
            rewards->dayTaken.push_back(taken);
        }
        // Prizes are coins: into the purse with the claim, and on show at once.
        rewards->payPrize = [](int coins) { CoinPayout::Pay(coins); };
        rewards->statusText = MenuLabel(daily, "Status", "", {dw / 2, 480, 1000, 70, dw, dh}, 34);
        rewards->claimButton = MenuButton(daily, "ClaimButton", "CLAIM",
                                          {450, 640, 360, 120, dw, dh}, rewards, "Claim");
        auto* close = daily->Add<PanelSwitch>();
        close->target = daily->Parent();
        MenuButton(daily, "CloseButton", "CLOSE", {950, 640, 360, 120, dw, dh}, close,
                   "HideTarget");
        // Upright, a taller box: the days in two rows, four over three.
        constexpr float tw = 1000, th = 1100;
        Upright(daily->Parent(), {{"Box", {540, 960, tw, th}}});
        Upright(daily, {{"Title", {tw / 2, 70, tw - 80, 90, tw, th}},
                        {"Status", {tw / 2, 760, 900, 70, tw, th}},
                        {"ClaimButton", {270, 950, 360, 120, tw, th}},
                        {"CloseButton", {730, 950, 360, 120, tw, th}}});
        for (int d = 0; d < kits::DailyRewards::kCycle; ++d) {
            const int line = d / 4, col = d % 4;
            const float x = (line == 0 ? 170.0f : 280.0f) + 220.0f * static_cast<float>(col);
            const float y = 290.0f + 240.0f * static_cast<float>(line);
            Upright(daily, {{("Day" + std::to_string(d + 1)).c_str(), {x, y, 160, 200, tw, th}}});
        }

        // The stand-in rewarded video, open until it is watched or closed.
        SceneObject* video = Popup(popups, "RewardedVideo", "VIDEO", 1000, 560);
        auto* standIn = system_->Get<StandInRewardedVideo>();
        standIn->screen = video->Parent();
        MenuLabel(video, "Text", "A sponsor's video plays here.", {500, 220, 900, 70, 1000, 560},
                  36);
        MenuButton(video, "WatchedButton", "WATCHED", {300, 430, 320, 110, 1000, 560}, standIn,
                   "Finish");
        MenuButton(video, "SkipButton", "SKIP", {700, 430, 320, 110, 1000, 560}, standIn, "Skip");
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
    // The same lists the driving scene uses; without them (the app stops
    // first) the menu builds with empty lists.
    if (const GameData* shared = SharedGameData()) {
        data.trucks = shared->trucks;
        data.places = shared->places;
        for (const LevelData& level : shared->levels) data.levelTitles.push_back(level.title);
    }
    MenuSceneBuilder(engine, data).Build();
    MarkDeskSources(engine);
}

}  // namespace content
