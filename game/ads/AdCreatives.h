// game/ads: what the simulated networks' ads look like. No real creative can
// be fetched, so each ad shows one of a few fictional products the way real
// ads are laid out: a picture drawn in code (the window draws the sprite
// "adart_<kind>" as a gradient scene with the product's silhouette), a
// headline, a line of body text, a call-to-action button and the "Ad" badge,
// at the full-screen, banner and big-banner sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"
#include "engine/ui.h"

struct AdProduct {
    const char* art;  // the picture's kind: truck, tyre, fuel, phone
    engine::Color color;
    const char* advertiser;
    const char* headline;
    const char* body;
    const char* action;
    const char* rating;
};

// The products, in a fixed order; `n` picks one, wrapping round.
const AdProduct& AdProductFor(uint64_t n);
size_t AdProductCount();

// The widgets of one creative, kept so that the ad can show another product.
struct AdCreative {
    engine::Picture* art = nullptr;
    engine::Label* advertiser = nullptr;
    engine::Label* headline = nullptr;
    engine::Label* body = nullptr;
    engine::Label* rating = nullptr;
    engine::Picture* actionPlate = nullptr;
    engine::Label* action = nullptr;
    void Show(const AdProduct& product) const;
};

// The card of a full-screen ad under `root`, which fills the canvas. The
// call-to-action button runs `operation` on `target`.
AdCreative BuildFullScreenCreative(engine::Engine& e, engine::SceneObject* root,
                                   engine::Component* target, const char* operation);

// A banner's or big banner's face under `root`, which is the ad view's rect
// and takes its taps: the parts drawn on it take none.
AdCreative BuildBannerCreative(engine::Engine& e, engine::SceneObject* root, bool big);
