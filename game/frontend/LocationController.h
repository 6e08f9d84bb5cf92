// game/frontend: the place list of the location mode. The first pick is the
// start, every later different pick the destination; Play shows once both
// are chosen. The panel starts empty each time the menu scene loads, whatever
// the store holds.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/common/LocationData.h"

class LocationController : public engine::Component {
    ENGINE_COMPONENT(LocationController)
public:
    LocationData locationData;
    // The chosen mark of each place, by location index.
    std::vector<engine::SceneObject*> locationsSelectedImage;
    engine::Label* location1Text = nullptr;
    engine::Label* location2Text = nullptr;
    engine::SceneObject* playButton = nullptr;

    ~LocationController() override;
    static LocationController* Instance();

    void ResetLocations();
    void SelectLocation(int locationIndex);
    void Play();

    // 0 nothing chosen, 1 start chosen, 2 start and destination chosen.
    int LocationSelected() const { return locationSelected; }

    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    int locationSelected = 0;
    static engine::Ref<LocationController> _instance;
};
