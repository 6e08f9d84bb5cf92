#include "game/ads/AdsData.h"

#include <algorithm>

namespace VelkoraMonetization {

namespace {

// Steps 1 to 3 of recording a load: append, keep the first of each value,
// take the smallest.
void RecordSuccess(std::vector<int>& list, int comingIndex, int& minimum) {
    list.push_back(comingIndex);
    std::vector<int> distinct;
    for (int v : list)
        if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
    list = std::move(distinct);
    minimum = *std::min_element(list.begin(), list.end());
}

void RecordFailure(std::vector<int>& list, int comingIndex) {
    auto it = std::find(list.begin(), list.end(), comingIndex);
    if (it != list.end()) list.erase(it);
}

}  // namespace

void AdsData::OnBannerLoadSuccess(int comingIndex) {
    RecordSuccess(CurrentBannerPriorities, comingIndex, MinNumberBannerList);
}

void AdsData::OnBannerLoadFail(int comingIndex) {
    RecordFailure(CurrentBannerPriorities, comingIndex);
}

void AdsData::OnBigBannerLoadSuccess(int comingIndex) {
    RecordSuccess(CurrentBigBannerPriorities, comingIndex, MinNumberBigBannerList);
}

void AdsData::OnBigBannerLoadFail(int comingIndex) {
    RecordFailure(CurrentBigBannerPriorities, comingIndex);
}

}  // namespace VelkoraMonetization
