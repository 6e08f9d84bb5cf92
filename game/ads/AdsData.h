// game/ads: ad state of the run: which network has finished initialising,
// and for the banner and the big banner the bookkeeping of which source is
// the best one loaded (the smallest number wins) and whether the screen on
// display wants one.
#pragma once

#include <vector>

namespace VelkoraMonetization {

class AdsData {
public:
    bool GoogleAdsInitialized = false;
    bool UnityAdsInitialized = false;

private:
    int MinNumberBannerList = 0;
    int PrevMinNumberBannerList = 0;
    bool CanShowBanner = false;

public:
    std::vector<int> CurrentBannerPriorities;

private:
    int MinNumberBigBannerList = 0;
    int PrevMinNumberBigBannerList = 0;
    bool CanShowBigBanner = false;

public:
    std::vector<int> CurrentBigBannerPriorities;

    AdsData() {}

    bool GetInterstitialResult(bool AdFormat) { return AdFormat; }
    bool GetRewardedResult(bool AdFormat) { return AdFormat; }

    void SetBanner(bool OnHold) { CanShowBanner = OnHold; }
    bool GetBanner() { return CanShowBanner; }
    void OnBannerLoadSuccess(int comingIndex);
    void OnBannerLoadFail(int comingIndex);
    void SetBannerPriority() { PrevMinNumberBannerList = MinNumberBannerList; }
    bool GetBannerPriority() { return MinNumberBannerList != PrevMinNumberBannerList; }
    int GetPrevBanner() { return PrevMinNumberBannerList; }
    int GetCurrentBanner() { return MinNumberBannerList; }

    void SetBigBanner(bool OnHold) { CanShowBigBanner = OnHold; }
    bool GetBigBanner() { return CanShowBigBanner; }
    void OnBigBannerLoadSuccess(int comingIndex);
    void OnBigBannerLoadFail(int comingIndex);
    void SetBigBannerPriority() { PrevMinNumberBigBannerList = MinNumberBigBannerList; }
    bool GetBigBannerPriority() { return MinNumberBigBannerList != PrevMinNumberBigBannerList; }
    int GetPrevBigBanner() { return PrevMinNumberBigBannerList; }
    int GetCurrentBigBanner() { return MinNumberBigBannerList; }
};

}  // namespace VelkoraMonetization
