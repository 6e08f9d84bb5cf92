#include "content/scenery/SignLettering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {

namespace {

using engine::Vec3;

// Each glyph is a list of strokes on a grid 4 wide and 6 tall (y up), written
// as groups of four digits "x0 y0 x1 y1". Straight strokes only: from the
// cab a sign is read at a glance, and square letters stay clear when small.
const char* GlyphOf(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'A':
            return "0004042626444440"
                   "0343";
        case 'B':
            return "0006063636454544443303333342424141303000";
        case 'C':
            return "460606000040";
        case 'D':
            return "000606262644444242202000";
        case 'E':
            return "4606060000400333";
        case 'F':
            return "460606000333";
        case 'G':
            return "46060600004040434323";
        case 'H':
            return "000640460343";
        case 'I':
            return "202616361030";
        case 'J':
            return "464040000002";
        case 'K':
            return "000603460340";
        case 'L':
            return "06000040";
        case 'M':
            return "0006062323464640";
        case 'N':
            return "000606404046";
        case 'O':
            return "0006064646404000";
        case 'P':
            return "0006064646434303";
        case 'Q':
            return "00060646464040002240";
        case 'R':
            return "00060646464343031340";
        case 'S':
            return "46060603034343404000";
        case 'T':
            return "06462620";
        case 'U':
            return "060000404046";
        case 'V':
            return "06202046";
        case 'W':
            return "0610102323303046";
        case 'X':
            return "00460640";
        case 'Y':
            return "062346232320";
        case 'Z':
            return "064646000040";
        case '0':
            return "00060646464040000046";
        case '1':
            return "2026261510"
                   "30";
        case '2':
            return "06464643430303000040";
        case '3':
            return "0646464040001343";
        case '4':
            return "060303434640";
        case '5':
            return "46060603034343404000";
        case '6':
            return "46060600004040434303";
        case '7':
            return "06464610";
        case '8':
            return "00060646464040000343";
        case '9':
            return "40464606060303434000";
        case '<':
            return "034303250321";
        case '>':
            return "430343254321";
        case '^':
            return "202626042644";
        case '.':
            return "10203031";
        case '-':
            return "1333";
        default:
            return "";
    }
}

constexpr float kGlyphWide = 4, kGlyphTall = 6;
constexpr float kAdvance = 6;    // a glyph and the gap after it
constexpr float kLeading = 9;    // a line and the gap under it
constexpr float kStroke = 0.9f;  // a stroke's width, in grid units

void Stroke(engine::MeshData& m, Vec3 a, Vec3 b, float width, float z, engine::Color color) {
    Vec3 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 1e-6f) return;
    d = d * (1.0f / len);
    // Stretched by half a width at both ends, so strokes meet without gaps.
    Vec3 half = d * (width * 0.5f), side{-d.y * width * 0.5f, d.x * width * 0.5f, 0};
    a = a - half;
    b = b + half;
    auto base = static_cast<uint32_t>(m.positions.size());
    for (Vec3 p : {a - side, b - side, b + side, a + side}) {
        m.positions.push_back({p.x, p.y, z});
        m.normals.push_back({0, 0, 1});
        m.colors.push_back(color);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

int StrokesOf(char c) {
    const char* g = GlyphOf(c);
    int n = 0;
    while (g[n] != '\0') ++n;
    return n / 4;
}

void LetterSign(engine::MeshData& mesh, const std::string& text, const SignFace& face,
                engine::Color color) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    if (longest == 0) return;
    const float width = face.right - face.left, height = face.top - face.bottom;
    if (width <= 0 || height <= 0) return;
    // The grid unit in metres: the longest line fills the width or the lines the height.
    // A stroke's corner stands out past the glyph's grid by up to its width
    // times 0.71 (on a diagonal), on every side.
    const float margin = 2.0f * 0.71f * kStroke;
    const float across = static_cast<float>(longest) * kAdvance - (kAdvance - kGlyphWide);
    const float down = static_cast<float>(lines.size()) * kLeading - (kLeading - kGlyphTall);
    const float unit = std::min(width / (across + margin), height / (down + margin));
    const float top = (face.top + face.bottom) * 0.5f + down * unit * 0.5f;
    for (size_t row = 0; row < lines.size(); ++row) {
        const std::string& line = lines[row];
        const float lineWide = static_cast<float>(line.size()) * kAdvance - (kAdvance - kGlyphWide);
        const float x0 = (face.left + face.right) * 0.5f - lineWide * unit * 0.5f;
        const float y0 = top - (static_cast<float>(row) * kLeading + kGlyphTall) * unit;
        for (size_t i = 0; i < line.size(); ++i) {
            const char* g = GlyphOf(line[i]);
            const float gx = x0 + static_cast<float>(i) * kAdvance * unit;
            for (int k = 0;
                 g[k] != '\0' && g[k + 1] != '\0' && g[k + 2] != '\0' && g[k + 3] != '\0'; k += 4) {
                auto at = [&](int j) { return static_cast<float>(g[k + j] - '0') * unit; };
                Stroke(mesh, {gx + at(0), y0 + at(1), 0}, {gx + at(2), y0 + at(3), 0},
                       kStroke * unit, face.z, color);
            }
        }
    }
}

}  // namespace content
