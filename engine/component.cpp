#include "engine/component.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

Component::~Component() = default;

Engine& Component::GetEngine() const { return object_->GetEngine(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!destroyed_) GetEngine().SyncComponent(*this);
}

void Component::HasNo(uint8_t step) {
    steps_ &= static_cast<uint8_t>(~step);
    GetEngine().staleSteppers_ |= step;
}

bool Component::IsActive() const { return enabled_ && !destroyed_ && object_->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetEngine().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { GetEngine().StopRoutine(handle); }
void Component::StopAllRoutines() { GetEngine().StopRoutines(*this); }
void Component::CallLater(std::string name, double seconds) {
    GetEngine().CallLater(*this, std::move(name), seconds);
}
void Component::CancelCalls(std::string_view name) { GetEngine().CancelCalls(*this, name); }

}  // namespace engine
