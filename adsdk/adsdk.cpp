#include "adsdk/adsdk.h"

namespace adsdk {

void ResetAll(const SimulatorSettings& settings) {
    Simulator::Get().Reset(settings);
    admob::detail::ResetState();
    unityads::detail::ResetState();
    ump::detail::ResetState();
}

}  // namespace adsdk
