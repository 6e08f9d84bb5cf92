// game/ads: what a player sees of the ad libraries, and what the libraries
// hear of the platform. Each frame it advances the networks' clock, mirrors
// the banner views and the full-screen ad on screen as widgets (with the
// creatives of AdCreatives.h), and passes the app's moves to the background
// and back to the AdMob library.
//
// Banners sit at their anchor and size on the layout canvas, above the
// screen they belong to. Their sizes are the networks' device-independent
// pixels at kCanvasPerDp canvas pixels each, the canvas seen as a
// 960x540 dp phone held sideways; upright, a medium rectangle in a top
// corner moves down under a strip along the top. A full-screen ad covers the canvas with its
// close control and a countdown until it can be closed, and takes every tap
// and key.
#pragma once

#include <cstdint>
#include <map>

#include "adsdk/simulator.h"
#include "engine/component.h"
#include "engine/ui.h"
#include "game/ads/AdCreatives.h"

class AdsPresenter : public engine::Component {
    ENGINE_COMPONENT(AdsPresenter)
public:
    static constexpr float kCanvasPerDp = 2.0f;
    static constexpr int kBannerSortOrder = 900;
    static constexpr int kFullScreenSortOrder = 1000;

    ~AdsPresenter() override;
    // The close control: closes the shown ad once its countdown is over.
    void CloseAd();
    // A tap on a banner view: the network hears of the click.
    void ClickBanner(int view);
    // A tap on the full-screen ad's call to action: the network hears of it.
    void ClickAd();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Update() override;
    void LateUpdate() override;
    void OnAppPause(bool paused) override;

private:
    void SyncFullScreen();
    void SyncBanners();
    void StackBannersUpright();
    engine::SceneObject* BuildFullScreen();
    engine::SceneObject* BuildBanner(const adsdk::BannerState& b);

    struct BannerView {
        engine::Ref<engine::SceneObject> object;
        AdCreative creative;
        uint64_t shows = 0;  // each time it comes on screen, another product
    };

    engine::Ref<engine::SceneObject> fullScreen_;
    AdCreative fullScreenCreative_;
    uint64_t fullScreenToken_ = 0;
    engine::Label* title_ = nullptr;
    engine::Label* countdown_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Picture* progress_ = nullptr;
    std::map<uint64_t, BannerView> banners_;
};
