// game/frontend: the settings panel's buttons: the driving-control scheme,
// music and sounds on and off.
#pragma once

#include <vector>

#include "engine/component.h"

class SettingsController : public engine::Component {
    ENGINE_COMPONENT(SettingsController)
public:
    engine::SceneObject* musicOn = nullptr;
    engine::SceneObject* musicOff = nullptr;
    engine::SceneObject* soundOn = nullptr;
    engine::SceneObject* soundOff = nullptr;
    // One highlight per control scheme, by scheme number.
    std::vector<engine::SceneObject*> controlsSelectedObjects;

    void EnableControls(int controlIndex);
    void MusicEnable(bool setActive);
    void SoundEnable(bool setActive);

    // Writes the vehicle package's mobile-control mode for a scheme: 0 touch
    // buttons, 1 steering wheel, 2 tilt; any other scheme leaves it as it is.
    static void ApplyControlScheme(int controlIndex);

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    // Runs before the menu's own start, so the sounds are on when the first
    // panel's click plays.
    int ExecutionOrder() const override { return -10; }
    void Start() override;

private:
    void EnableSelectedControls(int controlIndex);
};
