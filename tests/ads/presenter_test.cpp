// What a player sees of the simulated ads: each ad shows a product with a
// headline, a call to action and the "Ad" badge; the call to action is a
// click the network hears of; each new ad, and each return of a banner to
// the screen, brings another product.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/layout.h"
#include "engine/scene_object.h"
#include "game/ads/AdCreatives.h"
#include "game/ads/AdsPresenter.h"

using adsdk::Network;

class Presenter : public AdsTest {
protected:
    std::string Text(const std::string& path) {
        engine::SceneObject* o = engine->Find(path);
        auto* l = o ? o->Get<engine::Label>() : nullptr;
        return l ? l->text : "(none at " + path + ")";
    }
};

TEST_F(Presenter, FullScreenAdsShowAProductEachAndTheirCallToActionIsAClick) {
    auto* m = MakeManagers();
    m->Object().Add<AdsPresenter>();
    StartNetworks(m, 1, 6);
    std::vector<std::string> headlines;
    for (int i = 0; i < 2; ++i) {
        MainGameManager::instance->ShowInterstitial();
        Settle();
        engine->Frame();
        ASSERT_TRUE(engine->Find("AdFullScreen")->ActiveInHierarchy());
        ASSERT_TRUE(Sim().Showing().has_value());
        EXPECT_EQ(Text("AdFullScreen/Card/AdBadge"), "Ad");
        headlines.push_back(Text("AdFullScreen/Card/Headline"));
        EXPECT_EQ(headlines.back(), AdProductFor(Sim().Showing()->token - 1).headline);
        const engine::SceneObject* cta = engine->Find("AdFullScreen/Card/CallToAction");
        ASSERT_NE(cta, nullptr);
        EXPECT_FALSE(Text("AdFullScreen/Card/CallToAction").empty());
        // Pressed at its centre, through the hit-test, as a finger would.
        EXPECT_EQ(engine::Layout::PressAt(*engine, engine::Layout::RectOf(*cta).Center()), cta);
        EXPECT_EQ(Sim().CountRequests(Network::AdMob, "click interstitial"),
                  static_cast<size_t>(i + 1));
        Sim().CloseFullScreen(true);
        Settle();
        engine->Frame();
        EXPECT_FALSE(engine->Find("AdFullScreen")->ActiveInHierarchy());
    }
    EXPECT_NE(headlines[0], headlines[1]);
}

TEST_F(Presenter, ABannerBackOnScreenShowsAnotherProduct) {
    auto* m = MakeManagers();
    m->Object().Add<AdsPresenter>();
    StartNetworks(m);
    auto headline = [&] { return Text("AdBanner/Headline"); };
    m->ShowBanner(true);
    engine->Frame();
    ASSERT_TRUE(engine->Find("AdBanner")->ActiveInHierarchy());
    const std::string first = headline();
    EXPECT_EQ(Text("AdBanner/AdBadge"), "Ad");
    engine->Frame();
    EXPECT_EQ(headline(), first);  // on screen, it keeps its product
    m->ShowBanner(false);
    engine->Frame();
    m->ShowBanner(true);
    engine->Frame();
    EXPECT_NE(headline(), first);
    // Its parts are drawn on it: a tap anywhere on the banner is its click.
    const engine::SceneObject* banner = engine->Find("AdBanner");
    const engine::Vec2 onHeadline =
        engine::Layout::RectOf(*engine->Find("AdBanner/Headline")).Center();
    EXPECT_EQ(engine::Layout::HitTest(*engine, onHeadline), banner);
}
