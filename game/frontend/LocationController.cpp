#include "game/frontend/LocationController.h"

#include "engine/log.h"
#include "game/common/Checked.h"
#include "game/common/Singleton.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"
#include "game/state/MyPrefsController.h"

engine::Ref<LocationController> LocationController::_instance;

namespace {
void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetShown(shown);
}
void SetText(engine::Label* label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

LocationController::~LocationController() { ForgetInstance(_instance); }

LocationController* LocationController::Instance() { return FindInstance(_instance); }

void LocationController::Start() { ResetLocations(); }

void LocationController::ResetLocations() {
    for (int i = 0; i < static_cast<int>(locationData.locations.size()); ++i)
        SetShown(PointerAt(locationsSelectedImage, i), false);
    SetText(location1Text, "Please Select location 1");
    SetText(location2Text, "Please Select location 2");
    locationSelected = 0;
    SetShown(playButton, false);
    PlayMenuClick();
}

void LocationController::SelectLocation(int locationIndex) {
    // The buttons pass their own place; anything else (a console call, a
    // changed list) is not a place and picks nothing.
    const LocationData::Locations* place = ElementOrNull(locationData.locations, locationIndex);
    if (!place) {
        engine::Log("no location " + std::to_string(locationIndex));
        return;
    }
    if (locationSelected == 0) {
        locationSelected = 1;
        SetText(location1Text, place->locationName);
        SetShown(PointerAt(locationsSelectedImage, locationIndex), true);
        MyPrefsController::SetLocation1(locationIndex);
        return;
    }
    if (locationIndex == MyPrefsController::GetLocation1()) {
        engine::Log("already selected");
    } else {
        if (locationSelected == 2)
            SetShown(PointerAt(locationsSelectedImage, MyPrefsController::GetLocation2()), false);
        SetText(location2Text, place->locationName);
        SetShown(PointerAt(locationsSelectedImage, locationIndex), true);
        MyPrefsController::SetLocation2(locationIndex);
        locationSelected = 2;
        SetShown(playButton, true);
    }
    PlayMenuClick();
}

void LocationController::Play() {
    if (MainMenuControllerStack* stack = MainMenuControllerStack::Instance())
        stack->AddPanelToStackAndLoad(8);
    PlayMenuClick();
}

void LocationController::RegisterOperations(engine::OperationTable& t) {
    t.Add("ResetLocations", &LocationController::ResetLocations);
    t.Add("SelectLocation", &LocationController::SelectLocation);
    t.Add("Play", &LocationController::Play);
}
