// content: small behaviours that wire the menu's popups to the panel stack,
// and the settings panel's own rows.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

namespace content {

// The profile popup's buttons. Closing it after a save also leaves the
// profile form (and the "profile needed" page that led there), so the player
// is back where the profile was asked for; editing reopens the form without
// stacking the profile page twice.
class ProfilePopup : public engine::Component {
    ENGINE_COMPONENT(ProfilePopup)
public:
    void Close();
    void Edit();
    void RegisterOperations(engine::OperationTable& t) override;
};

// The settings panel's edge smoothing row. ON and OFF store the choice, which
// the window reads every frame, so it shows at once; the bar under a button
// marks the choice in force, before any choice the machine's own default.
class AntiAliasingToggle : public engine::Component {
    ENGINE_COMPONENT(AntiAliasingToggle)
public:
    engine::SceneObject* onMark = nullptr;
    engine::SceneObject* offMark = nullptr;
    void SetAntiAliasing(bool on);
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnEnable() override { ShowMark(); }

private:
    void ShowMark();
};

// The settings panel's resolution row for the 3D view: one button per scale
// in engine::kViewScales, the bar under the one in force (the one the window
// follows until the player picks). Where the window
// offers no choice (a graphics card, headless) the row is not shown.
class ViewScaleChooser : public engine::Component {
    ENGINE_COMPONENT(ViewScaleChooser)
public:
    std::vector<engine::SceneObject*> row;    // the label and the buttons
    std::vector<engine::SceneObject*> marks;  // one per scale
    void ChooseViewScale(int percent);
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnEnable() override { ShowRow(); }
    // The scale in force moves by itself while the window follows its
    // frame rate: the bar goes with it.
    void Update() override;

private:
    void ShowRow();
    int marked_ = 0;
};

}  // namespace content
