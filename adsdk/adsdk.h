// adsdk: client libraries of the two ad networks (admob.h, unityads.h) and
// the consent library (ump.h), over the simulated networks of simulator.h.
#pragma once

#include "adsdk/admob.h"
#include "adsdk/simulator.h"
#include "adsdk/ump.h"
#include "adsdk/unityads.h"

namespace adsdk {

// A fresh start of every library and of the simulated networks, as at the
// launch of the app; tests use it between cases.
void ResetAll(const SimulatorSettings& settings = {});

}  // namespace adsdk
