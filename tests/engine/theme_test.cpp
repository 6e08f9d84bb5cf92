// The screens' look: every text of the theme reads at 4.5:1 or better on what
// it is drawn on, whatever shows through a see-through fill, and the text
// colour picked for any other fill does too.
#include "engine/theme.h"

#include <gtest/gtest.h>

using engine::Color;
namespace theme = engine::theme;

TEST(Theme, LuminanceAndContrastFollowTheStandardsFormula) {
    EXPECT_NEAR(theme::Luminance({1, 1, 1, 1}), 1.0f, 1e-6f);
    EXPECT_NEAR(theme::Luminance({0, 0, 0, 1}), 0.0f, 1e-6f);
    EXPECT_NEAR(theme::Contrast({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 1e-4f);
    // Mid grey #777777 is the known borderline of 4.48:1 on white.
    const float g = 119.0f / 255.0f;
    EXPECT_NEAR(theme::Contrast({g, g, g, 1}, {1, 1, 1, 1}), 4.48f, 0.01f);
    EXPECT_NEAR(theme::Contrast({1, 0, 0, 1}, {1, 1, 1, 1}), 4.0f, 0.01f);  // pure red
}

TEST(Theme, EveryTextOfTheThemeReadsOnItsFill) {
    for (const theme::TextOn& t : theme::kTexts)
        EXPECT_GE(theme::WorstContrast(t.text, t.fill), 4.5f) << t.where;
}

TEST(Theme, TheTextPickedForAnyFillReads) {
    // Opaque fills across the colour cube, and half see-through ones.
    for (float alpha : {1.0f, 0.5f})
        for (int r = 0; r <= 10; ++r)
            for (int g = 0; g <= 10; ++g)
                for (int b = 0; b <= 10; ++b) {
                    const Color fill{r / 10.0f, g / 10.0f, b / 10.0f, alpha};
                    const Color text = theme::TextFor(fill);
                    if (alpha < 1.0f) {
                        // Through a half see-through fill neither colour can promise
                        // 4.5:1 on anything; the pick is at least as good as the other.
                        const Color other = text == theme::kPaper ? theme::kInk : theme::kPaper;
                        EXPECT_GE(theme::WorstContrast(text, fill),
                                  theme::WorstContrast(other, fill));
                    } else {
                        EXPECT_GE(theme::Contrast(text, fill), 4.5f) << r << "," << g << "," << b;
                    }
                }
}
