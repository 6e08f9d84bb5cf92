#include "engine/view_scale.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "engine/store.h"

namespace engine {

namespace {
std::atomic<bool> offered{false};
std::atomic<int> byDefault{100};
std::atomic<int> following{0};  // 0: none

bool OneOfTheScales(int percent) {
    return std::find(std::begin(kViewScales), std::end(kViewScales), percent) !=
           std::end(kViewScales);
}
}  // namespace

void OfferViewScale(bool offer, int percent) {
    offered = offer;
    byDefault = OneOfTheScales(percent) ? percent : 100;
    following = 0;
}

void FollowViewScale(int percent) { following = OneOfTheScales(percent) ? percent : 0; }

bool ViewScaleOffered() { return offered; }

int ViewScalePercent() {
    if (!offered) return 100;
    const int stored = Store().GetInt(kViewScaleKey, 0);
    if (OneOfTheScales(stored)) return stored;
    const int followed = following;
    return followed ? followed : byDefault.load();
}

bool ViewScaleChosen() { return offered && OneOfTheScales(Store().GetInt(kViewScaleKey, 0)); }

}  // namespace engine
