#include "game/ads/AdsPresenter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "adsdk/admob.h"
#include "engine/engine.h"
#include "engine/layout.h"
#include "engine/scene_object.h"

namespace {

adsdk::Simulator& Sim() { return adsdk::Simulator::Get(); }

engine::Vec2 AnchorPoint(adsdk::Anchor a) {
    switch (a) {
        case adsdk::Anchor::TopLeft:
            return {0.0f, 0.0f};
        case adsdk::Anchor::TopCenter:
            return {0.5f, 0.0f};
        case adsdk::Anchor::TopRight:
            return {1.0f, 0.0f};
        case adsdk::Anchor::BottomLeft:
            return {0.0f, 1.0f};
        case adsdk::Anchor::BottomCenter:
            return {0.5f, 1.0f};
        case adsdk::Anchor::BottomRight:
            return {1.0f, 1.0f};
    }
    return {0.5f, 1.0f};
}

const char* NetworkTitle(adsdk::Network n) {
    return n == adsdk::Network::UnityAds ? "Unity Ads" : "AdMob";
}

engine::Label* AddLabel(engine::Engine& e, engine::SceneObject* parent, const char* name,
                        engine::Vec2 anchor, engine::Vec2 size, int fontSize) {
    engine::SceneObject* o = e.CreateObject(name, parent);
    auto* rect = o->Add<engine::RectLayout>();
    rect->Place(anchor, size, {}, anchor);
    rect->blocksTaps = false;
    auto* label = o->Add<engine::Label>();
    label->fontSize = fontSize;
    label->color = engine::Color{1, 1, 1, 1};
    return label;
}

}  // namespace

AdsPresenter::~AdsPresenter() = default;

void AdsPresenter::Update() {
    // Unscaled: a paused game (time scale 0) still hears from the networks.
    Sim().Advance(GetEngine().UnscaledDeltaTime());
}

void AdsPresenter::LateUpdate() {
    SyncFullScreen();
    SyncBanners();
}

void AdsPresenter::OnAppPause(bool paused) {
    adsdk::admob::AppStateEventNotifier::Notify(paused ? adsdk::admob::AppState::Background
                                                       : adsdk::admob::AppState::Foreground);
}

void AdsPresenter::CloseAd() { Sim().CloseFullScreen(false); }

void AdsPresenter::ClickBanner(int view) { Sim().ClickBanner(static_cast<uint64_t>(view)); }

void AdsPresenter::RegisterOperations(engine::OperationTable& t) {
    t.Add("CloseAd", &AdsPresenter::CloseAd);
    t.Add("ClickAd", &AdsPresenter::ClickAd);
    t.Add("ClickBanner", &AdsPresenter::ClickBanner);
}

engine::SceneObject* AdsPresenter::BuildFullScreen() {
    engine::Engine& e = GetEngine();
    engine::SceneObject* root = e.CreateObject("AdFullScreen");
    root->SurviveSceneChanges();
    auto* screen = root->Add<engine::Screen>();
    screen->sortOrder = kFullScreenSortOrder;
    screen->takesAllInput = true;             // and every key and hold
    root->Add<engine::RectLayout>()->Fill();  // takes every tap meant for what lies under it
    root->Add<engine::Picture>()->color = engine::Color{0.05f, 0.06f, 0.09f, 0.97f};
    fullScreenCreative_ = BuildFullScreenCreative(e, root, this, "ClickAd");
    // Which network and format this is, small, as test ads say it.
    title_ = AddLabel(e, root, "Title", {0.0f, 1.0f}, {1100, 60}, 28);
    title_->Object().Get<engine::RectLayout>()->Place({0.0f, 1.0f}, {1100, 60}, {24, -24},
                                                      {0.0f, 1.0f});
    title_->Object().Get<engine::RectLayout>()->PlacePortrait({0.0f, 1.0f}, {900, 60}, {24, -24},
                                                              {0.0f, 1.0f});
    title_->color = engine::Color{0.7f, 0.72f, 0.76f, 1.0f};
    countdown_ = AddLabel(e, root, "Countdown", {1.0f, 0.0f}, {420, 90}, 40);
    countdown_->Object().Get<engine::RectLayout>()->Place({1.0f, 0.0f}, {420, 90}, {-160, 40},
                                                          {1.0f, 0.0f});
    engine::SceneObject* close = e.CreateObject("CloseButton", root);
    close->Add<engine::RectLayout>()->Place({1.0f, 0.0f}, {112, 112}, {-28, 28}, {1.0f, 0.0f});
    close->Add<engine::Picture>()->color = engine::Color{0.22f, 0.23f, 0.27f, 0.95f};
    close_ = close->Add<engine::Button>();
    close_->AddAction(this, "CloseAd");
    engine::SceneObject* x = e.CreateObject("Text", close);
    x->Add<engine::RectLayout>()->Fill();
    x->Get<engine::RectLayout>()->blocksTaps = false;
    auto* xl = x->Add<engine::Label>();
    xl->text = "X";
    xl->fontSize = 56;
    // A rewarded video's progress along the bottom edge.
    engine::SceneObject* bar = e.CreateObject("Progress", root);
    auto* barRect = bar->Add<engine::RectLayout>();
    barRect->anchorMin = {0.0f, 1.0f};
    barRect->anchorMax = {1.0f, 1.0f};
    barRect->size = {0.0f, 12.0f};
    barRect->pivot = {0.5f, 1.0f};
    barRect->blocksTaps = false;
    progress_ = bar->Add<engine::Picture>();
    progress_->color = engine::Color{0.98f, 0.78f, 0.1f, 1.0f};
    root->Hide();
    return root;
}

void AdsPresenter::SyncFullScreen() {
    std::optional<adsdk::FullScreenState> shown = Sim().Showing();
    engine::SceneObject* root = fullScreen_.Get();
    if (!shown) {
        if (root && root->Shown()) root->Hide();
        return;
    }
    if (!root) {
        root = BuildFullScreen();
        fullScreen_ = root;
    }
    // Every ad shown brings its own product.
    if (shown->token != fullScreenToken_) {
        fullScreenToken_ = shown->token;
        fullScreenCreative_.Show(AdProductFor(shown->token - 1));
    }
    title_->text = std::string("Test ad \xC2\xB7 ") + NetworkTitle(shown->network) + " " +
                   adsdk::FormatName(shown->format);
    const double closeIn = shown->closeAfter - shown->shownFor;
    const double rewardIn = shown->videoSeconds - shown->shownFor;
    if (closeIn > 0)
        countdown_->text = "Close in " + std::to_string(static_cast<int>(std::ceil(closeIn)));
    else if (rewardIn > 0)
        countdown_->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(rewardIn)));
    else
        countdown_->text = "";
    const bool video = shown->videoSeconds > 0;
    progress_->Object().SetShown(video);
    if (video)
        progress_->fillAmount =
            static_cast<float>(std::clamp(shown->shownFor / shown->videoSeconds, 0.0, 1.0));
    close_->interactable = closeIn <= 0;
    close_->Object().SetShown(closeIn <= 0);
    if (!root->Shown()) root->Show();
}

void AdsPresenter::ClickAd() {
    if (std::optional<adsdk::FullScreenState> shown = Sim().Showing())
        Sim().Record(shown->network, std::string("click ") + adsdk::FormatName(shown->format),
                     shown->id);
}

engine::SceneObject* AdsPresenter::BuildBanner(const adsdk::BannerState& b) {
    engine::Engine& e = GetEngine();
    const bool big = b.format == adsdk::Format::BigBanner;
    engine::SceneObject* root = e.CreateObject(big ? "AdBigBanner" : "AdBanner");
    root->SurviveSceneChanges();
    root->Add<engine::Screen>()->sortOrder = kBannerSortOrder;
    auto* rect = root->Add<engine::RectLayout>();
    const engine::Vec2 anchor = AnchorPoint(b.anchor);
    rect->Place(anchor, {b.width * kCanvasPerDp, b.height * kCanvasPerDp}, {}, anchor);
    // Like a real ad view, a banner owns the taps over its rect: a tap on it
    // is an ad click, never a press of a button drawn beneath it.
    rect->blocksTaps = true;
    root->Add<engine::Picture>()->color = engine::Color{0.98f, 0.98f, 0.98f, 1.0f};
    root->Add<engine::Button>()->AddAction(this, "ClickBanner", static_cast<int>(b.view));
    return root;
}

void AdsPresenter::SyncBanners() {
    for (const adsdk::BannerState& b : Sim().Banners()) {
        engine::SceneObject* o = nullptr;
        auto it = banners_.find(b.view);
        if (it != banners_.end()) o = it->second.object.Get();
        if (b.destroyed) {
            if (o) GetEngine().Destroy(o);
            banners_.erase(b.view);
            continue;
        }
        if (!o) {
            o = BuildBanner(b);
            BannerView& view = banners_[b.view];
            view.object = o;
            view.creative =
                BuildBannerCreative(GetEngine(), o, b.format == adsdk::Format::BigBanner);
            view.creative.Show(AdProductFor(b.view));
            it = banners_.find(b.view);
        }
        // A view that comes back on screen has refreshed its creative.
        if (b.visible && !o->Shown())
            it->second.creative.Show(AdProductFor(b.view + ++it->second.shows));
        o->SetShown(b.visible);
    }
    StackBannersUpright();
}

void AdsPresenter::StackBannersUpright() {
    // Held upright, the screen is too narrow for a strip along the top and a
    // medium rectangle in a top corner side by side: the rectangle moves
    // down under the strip while both are on screen. Sideways both keep the
    // anchors they were given.
    const std::vector<adsdk::BannerState> banners = Sim().Banners();  // a copy
    const adsdk::BannerState* strip = nullptr;
    const adsdk::BannerState* rectangle = nullptr;
    for (const adsdk::BannerState& b : banners) {
        if (b.destroyed || !b.visible) continue;
        (b.format == adsdk::Format::BigBanner ? rectangle : strip) = &b;
    }
    if (!rectangle) return;
    auto it = banners_.find(rectangle->view);
    engine::SceneObject* o = it == banners_.end() ? nullptr : it->second.object.Get();
    if (!o) return;
    auto* rect = o->Get<engine::RectLayout>();
    const bool atTop = AnchorPoint(rectangle->anchor).y == 0.0f;
    const bool stripAtTop = strip && AnchorPoint(strip->anchor).y == 0.0f;
    rect->hasPortrait = atTop && stripAtTop;
    rect->portrait = {rect->anchorMin,
                      rect->anchorMax,
                      rect->pivot,
                      rect->size,
                      {rect->offset.x, strip ? strip->height * kCanvasPerDp : 0.0f}};
}
