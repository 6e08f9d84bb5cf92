// game/driving: a placeholder behaviour of the driving scene, kept so the
// scene can carry it under this name; it does nothing.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"

class DayTimeController : public engine::Component {
    ENGINE_COMPONENT(DayTimeController)
public:
    ~DayTimeController() override;
    static DayTimeController* Instance();

protected:
    void Start() override;

private:
    static engine::Ref<DayTimeController> _instance;
};
