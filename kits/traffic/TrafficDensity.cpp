#include "kits/traffic/TrafficDensity.h"

#include "engine/engine.h"
#include "engine/store.h"

namespace kits {

int StoredTrafficDensity() {
    int d = engine::Store().GetInt(kTrafficDensityKey, kDefaultTrafficDensity);
    return d >= 0 && d <= 3 ? d : kDefaultTrafficDensity;
}

int TrafficPoolSize(int density) {
    constexpr int kSizes[] = {0, 12, 24, 40};
    return density >= 0 && density <= 3 ? kSizes[density] : kSizes[kDefaultTrafficDensity];
}

void TrafficDensityChooser::ChooseTrafficDensity(int density) {
    if (density < 0 || density > 3) return;
    engine::Store().SetInt(kTrafficDensityKey, density);
    ShowMark();
}

void TrafficDensityChooser::RegisterOperations(engine::OperationTable& t) {
    t.Add("ChooseTrafficDensity", &TrafficDensityChooser::ChooseTrafficDensity);
}

void TrafficDensityChooser::OnEnable() { ShowMark(); }

void TrafficDensityChooser::ShowMark() {
    int d = StoredTrafficDensity();
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) marks[i]->SetShown(static_cast<int>(i) == d);
}

}  // namespace kits
