// A small menu built in code for the front-end classes' tests: the panel
// stack with its panels, cameras, profile widgets, daily-reward object and a
// sound desk whose click can be counted.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"

namespace frontendtest {

struct MenuTest : ::testing::Test {
    engine::MemoryStore store;
    engine::Engine engine;
    engine::LogCapture log;
    engine::SceneObject* system = nullptr;
    MainMenuControllerStack* stack = nullptr;
    MenuSoundController* sound = nullptr;
    engine::SoundSource* click = nullptr;
    engine::SoundSource* music = nullptr;

    MenuTest() {
        engine::InstallStore(&store);
        MenuSoundController::isMusic = false;
        MenuSoundController::isSound = true;
        engine.RegisterScene("Menu", [](engine::Engine&) {});
        engine.LoadSceneNow("Menu");
    }
    ~MenuTest() override { engine::InstallStore(nullptr); }

    // Builds the menu objects (panels 0..12) and runs its start.
    void BuildMenu(bool start = true) {
        {
            engine::Engine::BuildScope scope(engine);
            system = engine.CreateObject("System");
            sound = system->Add<MenuSoundController>();
            click = engine.CreateObject("Click", system)->Add<engine::SoundSource>();
            music = engine.CreateObject("Music", system)->Add<engine::SoundSource>();
            sound->soundsAudios = {click};
            sound->musicAudio = music;
            stack = system->Add<MainMenuControllerStack>();
            for (int i = 0; i < 13; ++i)
                stack->panels.push_back(engine.CreateObject("Panel" + std::to_string(i)));
            stack->cameras = {engine.CreateObject("MenuCamera"),
                              engine.CreateObject("GarageCamera")};
            stack->DailyReward = engine.CreateObject("DailyReward");
            stack->totalCoinsText = engine.CreateObject("Coins")->Add<engine::Label>();
            stack->ViewProfilePanel = engine.CreateObject("View");
            stack->ViewProfilePanel->Hide();
            stack->EditProfilePanel = engine.CreateObject("Edit");
            stack->NameText = stack->EditProfilePanel->Add<engine::TextField>();
            stack->AgeText =
                engine.CreateObject("Age", stack->EditProfilePanel)->Add<engine::TextField>();
            stack->Gender =
                engine.CreateObject("Gender", stack->EditProfilePanel)->Add<engine::Dropdown>();
            stack->Gender->options = {"Male", "Female", "Not prefer"};
            stack->ShowNameText = engine.CreateObject("ShowName")->Add<engine::Label>();
            stack->ShowAgeText = engine.CreateObject("ShowAge")->Add<engine::Label>();
            stack->ShowGender = engine.CreateObject("ShowGender")->Add<engine::Label>();
        }
        if (start) engine.Frame();
    }
    bool Shown(engine::SceneObject* o) const { return o && o->ActiveInHierarchy(); }
    // Indices of the panels on the stack, bottom first.
    std::vector<int> StackIndices() const {
        std::vector<int> out;
        for (engine::SceneObject* p : stack->panelsStack) out.push_back(stack->IndexOf(p));
        return out;
    }
    // Indices of the shown panels.
    std::vector<int> ShownPanels() const {
        std::vector<int> out;
        for (size_t i = 0; i < stack->panels.size(); ++i)
            if (stack->panels[i]->Shown()) out.push_back(static_cast<int>(i));
        return out;
    }
};

}  // namespace frontendtest
