// engine/theme: the one look of every screen: its colours in one table, the
// two fonts, and the contrast rule every text follows (WCAG 2: relative
// luminance of sRGB colours, a ratio of at least 4.5 to 1 between a text and
// what it is drawn on). Scenes take their panel and button colours from here;
// the window draws with them.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace engine::theme {

// Pure white and near-black: between them one always reads on any fill, since
// every colour keeps at least 4.5:1 to one of the two.
inline constexpr Color kPaper{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kInk{0.02f, 0.02f, 0.025f, 1.0f};

// Panels and cards.
inline constexpr Color kPanel{0.08f, 0.11f, 0.16f, 0.92f};
inline constexpr Color kDialog{0.14f, 0.18f, 0.25f, 1.0f};
inline constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr Color kCard{0.2f, 0.27f, 0.36f, 1.0f};
inline constexpr Color kHudTile{0.07f, 0.09f, 0.12f, 0.82f};

// The accent: amber, as on the road's signs, with ink on it.
inline constexpr Color kAccent{1.0f, 0.72f, 0.1f, 1.0f};
inline constexpr Color kAccentHover{1.0f, 0.8f, 0.32f, 1.0f};
inline constexpr Color kAccentPressed{0.86f, 0.58f, 0.05f, 1.0f};
// The HUD's switches: dark glass over the road, so the view stays clear.
inline constexpr Color kSwitch{0.1f, 0.13f, 0.18f, 0.88f};
inline constexpr Color kSwitchHover{0.18f, 0.23f, 0.31f, 0.92f};
inline constexpr Color kSwitchPressed{0.05f, 0.06f, 0.09f, 0.95f};
inline constexpr Color kDisabled{0.3f, 0.3f, 0.33f, 0.9f};

// Meaning.
inline constexpr Color kWarning{0.72f, 0.1f, 0.06f, 0.94f};
inline constexpr Color kGood{0.2f, 0.85f, 0.3f, 1.0f};
inline constexpr Color kLit{1.0f, 0.86f, 0.35f, 1.0f};     // a light that is on
inline constexpr Color kUnlit{0.55f, 0.58f, 0.62f, 1.0f};  // and off
inline constexpr Color kNeedle{0.95f, 0.2f, 0.12f, 1.0f};

// A text and the fill it is drawn on; the fill may be see-through.
struct TextOn {
    const char* where;
    Color text;
    Color fill;
};
inline constexpr TextOn kTexts[] = {
    {"panel text", kPaper, kPanel},
    {"dialog text", kPaper, kDialog},
    {"dimmed popup text", kPaper, kDim},
    {"card text", kPaper, kCard},
    {"HUD tile text", kPaper, kHudTile},
    {"button", kInk, kAccent},
    {"claimed mark", kInk, kGood},
    {"button under the pointer", kInk, kAccentHover},
    {"button held down", kInk, kAccentPressed},
    {"HUD switch", kPaper, kSwitch},
    {"HUD switch under the pointer", kPaper, kSwitchHover},
    {"HUD switch held down", kPaper, kSwitchPressed},
    {"button that cannot be used", kPaper, kDisabled},
    {"warning banner", kPaper, kWarning},
    {"text over the road, on its outline", kPaper, kInk},
    {"dial's figures", kPaper, kHudTile},
};

// The fonts: a condensed heavy face for titles and big figures, a plain one
// for the rest, both from Debian's DejaVu packages.
inline constexpr const char* kBodyFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kButtonFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kTitleFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
// Labels at this size or larger are titles.
inline constexpr int kTitleSize = 40;

// How long a panel takes to fade and slide in, and how far it slides.
inline constexpr float kPanelInSeconds = 0.2f;
inline constexpr float kPanelSlide = 28.0f;  // canvas points

inline float Linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

inline float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// `top` laid over an opaque `under` by its alpha.
inline Color Over(Color top, Color under) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
            top.b * a + under.b * (1 - a), 1.0f};
}

// The contrast a text keeps on a see-through fill whatever shows through it:
// the worse of the fill over black and over white.
inline float WorstContrast(Color text, Color fill) {
    return std::min(Contrast(text, Over(fill, {0, 0, 0, 1})),
                    Contrast(text, Over(fill, {1, 1, 1, 1})));
}

// Paper or ink, whichever reads better on `fill`.
inline Color TextFor(Color fill) {
    return WorstContrast(kPaper, fill) >= WorstContrast(kInk, fill) ? kPaper : kInk;
}

}  // namespace engine::theme
