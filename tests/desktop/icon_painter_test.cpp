// The game's icon as drawn for each size a desktop asks for: a filled rounded
// square with see-through corners, and the dark truck standing on it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "desktop/IconPainter.h"

namespace {

struct Pixel {
    uint8_t r, g, b, a;
};

Pixel At(const std::vector<uint8_t>& icon, int size, float x, float y) {
    const auto px = static_cast<size_t>(x * static_cast<float>(size));
    const auto py = static_cast<size_t>(y * static_cast<float>(size));
    const size_t i = (py * static_cast<size_t>(size) + px) * 4;
    return {icon[i], icon[i + 1], icon[i + 2], icon[i + 3]};
}

}  // namespace

TEST(IconPainter, EverySizeIsARoundedSquareWithTheTruckOnIt) {
    for (int size : {48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> icon = desktop::PaintIcon(size);
        ASSERT_EQ(icon.size(), static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
        // The rounded corners let the desktop show through.
        for (float x : {0.0f, 0.99f})
            for (float y : {0.0f, 0.99f}) EXPECT_EQ(At(icon, size, x, y).a, 0) << x << "," << y;
        // The square's own colour, opaque, at the middle of its left edge.
        const Pixel edge = At(icon, size, 0.06f, 0.5f);
        EXPECT_EQ(edge.a, 255);
        EXPECT_GT(edge.r, edge.b + 100);
        // The trailer's side and a wheel are dark on it.
        for (Pixel truck : {At(icon, size, 0.35f, 0.45f), At(icon, size, 0.27f, 0.75f)}) {
            EXPECT_EQ(truck.a, 255);
            EXPECT_LT(truck.r + truck.g + truck.b, 150);
        }
    }
    EXPECT_TRUE(desktop::PaintIcon(0).empty());
    EXPECT_TRUE(desktop::PaintIcon(-5).empty());
}
