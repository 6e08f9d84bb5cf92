#include "text_metrics.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace contenttest {

namespace {

struct Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
    explicit Face(const char* path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        ok = !bytes.empty() && stbtt_InitFont(&info, bytes.data(), 0) != 0;
    }
};

const Face& FaceFor(bool bold) {
    static const Face regular("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    static const Face heavy("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    return bold ? heavy : regular;
}

// The next code point of UTF-8 text; a broken sequence reads as one byte.
int NextCodePoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    int cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (; extra > 0 && i < s.size(); --extra)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

}  // namespace

bool FontsReady() { return FaceFor(false).ok && FaceFor(true).ok; }

float TextWidth(const std::string& text, float px, bool bold) {
    const Face& f = FaceFor(bold);
    if (!f.ok) return 0.0f;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, px);
    float w = 0.0f;
    for (size_t i = 0; i < text.size();) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, NextCodePoint(text, i), &advance, &bearing);
        w += static_cast<float>(advance) * scale;
    }
    return w;
}

float WrappedHeight(const std::string& text, float px, float width, bool bold) {
    int lines = 0;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        ++lines;
        float line = 0.0f;
        const float space = TextWidth(" ", px, bold);
        // Runs of spaces keep their width, as the window draws them.
        std::istringstream words(paragraph);
        bool first = true;
        for (std::string word; std::getline(words, word, ' ');) {
            const float w = TextWidth(word, px, bold);
            if (w > width) return -1.0f;
            const float add = (first ? 0.0f : space) + w;
            if (!first && !word.empty() && line + add > width) {
                ++lines;
                line = w;
            } else {
                line += add;
            }
            first = false;
        }
    }
    return static_cast<float>(lines) * px;
}

}  // namespace contenttest
