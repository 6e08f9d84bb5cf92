// game/ads: the ad network interface. The mediation manager drives every
// network through these eighteen operations, three or four per format.
#pragma once

// The platform's screen orientations, in its own numbering.
enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

class AdsManager {
public:
    virtual ~AdsManager() = default;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadRewarded() = 0;
    virtual bool IsRewardedLoaded() = 0;
    virtual void ShowRewarded() = 0;
    virtual void AssignBannerPosition(int PositionIndex) = 0;
    virtual void LoadBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void AssignBigBannerPosition(int PositionIndex) = 0;
    virtual void LoadBigBanner() = 0;
    virtual void ShowBigBanner() = 0;
    virtual void HideBigBanner() = 0;
    virtual void AssignAppOpenOrientation(ScreenOrientation Orientation) = 0;
    virtual void LoadAppOpen() = 0;
    virtual bool IsAppOpenLoaded() = 0;
    virtual void ShowAppOpen() = 0;

protected:
    AdsManager() {}
};
