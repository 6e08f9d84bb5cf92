#include <gtest/gtest.h>

#include <string>

#include "content/scenery/SignLettering.h"

namespace {

using content::LetterSign;
using content::SignFace;
using content::StrokesOf;

int Quads(const engine::MeshData& m) { return static_cast<int>(m.indices.size() / 6); }

TEST(SignLettering, EveryCharacterOfTheSignsHasStrokesAndCapitalsMatchSmallLetters) {
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789<>^.-")) {
        EXPECT_GT(StrokesOf(c), 0) << c;
        if (c >= 'A' && c <= 'Z') {
            EXPECT_EQ(StrokesOf(static_cast<char>(c - 'A' + 'a')), StrokesOf(c));
        }
    }
    EXPECT_EQ(StrokesOf(' '), 0);
    EXPECT_EQ(StrokesOf('~'), 0);
}

TEST(SignLettering, TextIsOneQuadAStrokeAndFitsItsFaceAtItsDepth) {
    const SignFace face{-1.5f, 1.5f, 2.0f, 4.0f, 0.12f};
    struct Case {
        std::string text;
    };
    for (const Case& c : {Case{"50"}, Case{"^ Green Farm\n< Harbour Port\n> Truck Depot"},
                          Case{"A very long line for a small sign"}, Case{"x~\n\n?"}}) {
        engine::MeshData m;
        LetterSign(m, c.text, face, {1, 1, 1, 0.5f});
        int strokes = 0;
        for (char ch : c.text) strokes += StrokesOf(ch);
        EXPECT_EQ(Quads(m), strokes) << c.text;
        EXPECT_EQ(m.positions.size(), m.normals.size());
        EXPECT_EQ(m.positions.size(), m.colors.size());
        for (const engine::Vec3& p : m.positions) {
            EXPECT_GE(p.x, face.left - 1e-4f) << c.text;
            EXPECT_LE(p.x, face.right + 1e-4f) << c.text;
            EXPECT_GE(p.y, face.bottom - 1e-4f) << c.text;
            EXPECT_LE(p.y, face.top + 1e-4f) << c.text;
            EXPECT_FLOAT_EQ(p.z, face.z);
        }
    }
}

TEST(SignLettering, NothingIsWrittenForEmptyTextOrAnEmptyFace) {
    engine::MeshData m;
    LetterSign(m, "", {0, 1, 0, 1, 0}, {1, 1, 1, 1});
    LetterSign(m, "\n\n", {0, 1, 0, 1, 0}, {1, 1, 1, 1});
    LetterSign(m, "50", {1, 1, 0, 1, 0}, {1, 1, 1, 1});
    LetterSign(m, "50", {0, 1, 1, 0, 0}, {1, 1, 1, 1});
    EXPECT_TRUE(m.positions.empty());
}

}  // namespace
