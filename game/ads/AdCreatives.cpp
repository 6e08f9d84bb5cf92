#include "game/ads/AdCreatives.h"

#include <array>

#include "engine/layout.h"
#include "engine/scene_object.h"

namespace {

// Fictional advertisers of things a truck driver might want.
const std::array<AdProduct, 5> kProducts = {{
    {"truck",
     {0.11f, 0.33f, 0.72f, 1.0f},
     "Haulmaster",
     "Haulmaster Fleet",
     "Plan routes, log hours and get paid faster. Free for up to three trucks.",
     "Install",
     "Rated 4.6 of 5 \xC2\xB7 Free"},
    {"tyre",
     {0.75f, 0.30f, 0.04f, 1.0f},
     "GripLine Tyres",
     "GripLine All-Season",
     "Ten thousand more kilometres on every set. Find a fitter near you.",
     "Shop now",
     "Rated 4.8 of 5 by drivers"},
    {"fuel",
     {0.04f, 0.45f, 0.24f, 1.0f},
     "DieselDash",
     "DieselDash",
     "The cheapest diesel on your route, updated every hour.",
     "Get the app",
     "Rated 4.3 of 5 \xC2\xB7 Free"},
    {"truck",
     {0.40f, 0.18f, 0.62f, 1.0f},
     "Kestrel Games",
     "Road Legends: Convoy",
     "Build your fleet and race across three continents. Free to play.",
     "Play now",
     "Rated 4.4 of 5 \xC2\xB7 Free"},
    {"phone",
     {0.70f, 0.10f, 0.16f, 1.0f},
     "ParkSpot",
     "ParkSpot for Trucks",
     "Book a safe overnight bay before you set off, at over four thousand truck stops.",
     "Book now",
     "Rated 4.5 of 5 \xC2\xB7 Free"},
}};

constexpr engine::Color kInk{0.10f, 0.11f, 0.13f, 1.0f};
constexpr engine::Color kGreyInk{0.30f, 0.32f, 0.36f, 1.0f};
// Dark enough to read on the white card as it stands, with no outline.
constexpr engine::Color kRatingInk{0.55f, 0.35f, 0.0f, 1.0f};
constexpr engine::Color kBadge{0.98f, 0.78f, 0.10f, 1.0f};
constexpr engine::Color kWhite{0.98f, 0.98f, 0.98f, 1.0f};

// A part of an ad at a rect relative to its parent: anchors, size added to
// the anchored span, pivot and offset as RectLayout takes them.
engine::SceneObject* Part(engine::Engine& e, engine::SceneObject* parent, const char* name,
                          engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 size,
                          engine::Vec2 pivot = {0.5f, 0.5f}, engine::Vec2 offset = {}) {
    engine::SceneObject* o = e.CreateObject(name, parent);
    auto* r = o->Add<engine::RectLayout>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->size = size;
    r->pivot = pivot;
    r->offset = offset;
    r->blocksTaps = false;  // the ad's own rect takes the taps
    return o;
}

// The rect the part takes on an upright screen, given as Part takes it.
engine::SceneObject* Upright(engine::SceneObject* o, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f}) {
    auto* r = o->Get<engine::RectLayout>();
    r->hasPortrait = true;
    r->portrait = {anchorMin, anchorMax, pivot, size, {}};
    return o;
}

engine::Label* Text(engine::SceneObject* o, int fontSize, engine::Color color) {
    auto* l = o->Add<engine::Label>();
    l->fontSize = fontSize;
    l->color = color;
    return l;
}

engine::Picture* Plate(engine::SceneObject* o, engine::Color color) {
    auto* p = o->Add<engine::Picture>();
    p->color = color;
    return p;
}

// The yellow "Ad" badge that every ad carries in its top-left corner.
void Badge(engine::Engine& e, engine::SceneObject* parent, engine::Vec2 size, int fontSize) {
    engine::SceneObject* badge = Part(e, parent, "AdBadge", {0, 0}, {0, 0}, size, {0, 0});
    Plate(badge, kBadge);
    Text(badge, fontSize, kInk)->text = "Ad";
}

// The information marker in the top-right corner, where real ads tell why
// they are shown.
void Choices(engine::Engine& e, engine::SceneObject* parent, engine::Vec2 size, int fontSize) {
    engine::SceneObject* mark = Part(e, parent, "AdChoices", {1, 0}, {1, 0}, size, {1, 0});
    Plate(mark, {0.85f, 0.87f, 0.9f, 0.9f});
    Text(mark, fontSize, {0.15f, 0.35f, 0.7f, 1.0f})->text = "i";
}

}  // namespace

size_t AdProductCount() { return kProducts.size(); }

const AdProduct& AdProductFor(uint64_t n) { return kProducts[n % kProducts.size()]; }

void AdCreative::Show(const AdProduct& p) const {
    if (art) {
        art->sprite = std::string("adart_") + p.art;
        art->color = p.color;
    }
    if (advertiser) advertiser->text = p.advertiser;
    if (headline) headline->text = p.headline;
    if (body) body->text = p.body;
    if (rating) rating->text = p.rating;
    if (actionPlate) actionPlate->color = p.color;
    if (action) action->text = p.action;
}

AdCreative BuildFullScreenCreative(engine::Engine& e, engine::SceneObject* root,
                                   engine::Component* target, const char* operation) {
    AdCreative c;
    // A white card over the dimmed game: sideways its picture on the left
    // half and the words beside it; upright, as a phone's ads stand, the
    // picture over the top of the card, the words under it and a button of
    // a finger's height across the foot.
    engine::SceneObject* card = Part(e, root, "Card", {0.06f, 0.14f}, {0.94f, 0.9f}, {});
    Upright(card, {0.05f, 0.1f}, {0.95f, 0.88f}, {});
    Plate(card, kWhite);
    engine::SceneObject* picture = Part(e, card, "Picture", {0, 0}, {0.5f, 1}, {-48, -48});
    Upright(picture, {0, 0}, {1, 0.42f}, {-48, -48});
    c.art = Plate(picture, kWhite);
    auto words = [&](const char* name, engine::Vec2 from, engine::Vec2 to, float top, float bottom,
                     int fontSize, engine::Color color) {
        engine::SceneObject* o = Part(e, card, name, from, to, {});
        Upright(o, {0.07f, top}, {0.93f, bottom}, {});
        return Text(o, fontSize, color);
    };
    c.advertiser = words("Advertiser", {0.52f, 0.06f}, {0.97f, 0.14f}, 0.44f, 0.48f, 30, kGreyInk);
    c.headline = words("Headline", {0.52f, 0.15f}, {0.97f, 0.36f}, 0.5f, 0.6f, 64, kInk);
    c.body = words("Body", {0.52f, 0.38f}, {0.97f, 0.62f}, 0.6f, 0.72f, 38, kGreyInk);
    c.rating = words("Rating", {0.52f, 0.63f}, {0.97f, 0.71f}, 0.73f, 0.78f, 36, kRatingInk);
    engine::SceneObject* cta = Part(e, card, "CallToAction", {0.6f, 0.76f}, {0.89f, 0.92f}, {});
    Upright(cta, {0.1f, 0.92f}, {0.9f, 0.92f}, {0, 130}, {0.5f, 1.0f});
    cta->Get<engine::RectLayout>()->blocksTaps = true;
    cta->Add<engine::Button>()->AddAction(target, operation);
    c.actionPlate = Plate(cta, kWhite);
    c.action = Text(cta, 48, kWhite);
    Badge(e, card, {96, 56}, 36);
    Choices(e, card, {56, 50}, 32);
    return c;
}

AdCreative BuildBannerCreative(engine::Engine& e, engine::SceneObject* root, bool big) {
    AdCreative c;
    if (big) {
        // 600x500: the picture over the top half, the words and the button below.
        c.art = Plate(Part(e, root, "Picture", {0, 0}, {1, 0.5f}, {}), kWhite);
        c.headline = Text(Part(e, root, "Headline", {0, 0.5f}, {1, 0.64f}, {-40, 0}), 36, kInk);
        c.body = Text(Part(e, root, "Body", {0, 0.64f}, {1, 0.82f}, {-48, 0}), 24, kGreyInk);
        engine::SceneObject* cta = Part(e, root, "CallToAction", {0, 0.84f}, {1, 0.97f}, {-40, 0});
        c.actionPlate = Plate(cta, kWhite);
        c.action = Text(cta, 32, kWhite);
        Badge(e, root, {64, 38}, 26);
        Choices(e, root, {36, 34}, 24);
        return c;
    }
    // 640x100: a square picture, two lines of words, the button on the right.
    c.art = Plate(Part(e, root, "Picture", {0, 0}, {0, 1}, {96, -8}, {0, 0.5f}, {4, 0}), kWhite);
    c.headline = Text(Part(e, root, "Headline", {0, 0}, {1, 0.5f}, {-300, 0}, {0, 0.5f}, {108, 4}),
                      30, kInk);
    c.body = Text(Part(e, root, "Body", {0, 0.5f}, {1, 1}, {-300, 0}, {0, 0.5f}, {108, -4}), 20,
                  kGreyInk);
    engine::SceneObject* cta =
        Part(e, root, "CallToAction", {1, 0.5f}, {1, 0.5f}, {170, 64}, {1, 0.5f}, {-14, 6});
    c.actionPlate = Plate(cta, kWhite);
    c.action = Text(cta, 26, kWhite);
    Badge(e, root, {44, 28}, 20);
    Choices(e, root, {26, 24}, 18);
    return c;
}
