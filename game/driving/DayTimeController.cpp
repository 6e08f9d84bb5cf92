#include "game/driving/DayTimeController.h"

#include "game/common/Singleton.h"

engine::Ref<DayTimeController> DayTimeController::_instance;

DayTimeController::~DayTimeController() { ForgetInstance(_instance); }

DayTimeController* DayTimeController::Instance() { return FindInstance(_instance); }

void DayTimeController::Start() {}
