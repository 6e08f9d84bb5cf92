#include "engine/edge_smoothing.h"

#include <atomic>

#include "engine/store.h"

namespace engine {

namespace {
std::atomic<bool> byDefault{true};
}  // namespace

void SetAntiAliasingByDefault(bool on) { byDefault = on; }

bool AntiAliasingByDefault() { return byDefault; }

bool AntiAliasingOn() { return Store().GetInt(kAntiAliasingKey, byDefault ? 1 : 0) != 0; }

}  // namespace engine
