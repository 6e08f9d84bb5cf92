#include "window/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace window {

namespace {

ImU32 Col(float r, float g, float b, float a = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}
ImU32 Col(engine::Color c, float k = 1.0f) {
    return Col(std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a);
}

// A square drawing area centred in a..b; icons are drawn in its 0..1 units.
struct Square {
    ImVec2 origin;
    float side;
    ImVec2 P(float x, float y) const { return {origin.x + side * x, origin.y + side * y}; }
    float L(float v) const { return side * v; }
};

Square SquareIn(ImVec2 a, ImVec2 b) {
    const float side = std::min(b.x - a.x, b.y - a.y);
    return {ImVec2((a.x + b.x - side) * 0.5f, (a.y + b.y - side) * 0.5f), side};
}

void Rect(ImDrawList* dl, const Square& s, float x0, float y0, float x1, float y1, ImU32 c,
          float round = 0.0f) {
    dl->AddRectFilled(s.P(x0, y0), s.P(x1, y1), c, s.L(round));
}

// A truck side-on, facing right: box trailer, cab with its window, wheels.
void DrawTruck(ImDrawList* dl, const Square& s, ImU32 body, ImU32 cab, ImU32 outline) {
    const ImU32 glass = Col(0.62f, 0.82f, 0.96f), tyre = Col(0.07f, 0.07f, 0.08f);
    Rect(dl, s, 0.02f, 0.28f, 0.6f, 0.72f, outline, 0.04f);
    Rect(dl, s, 0.04f, 0.3f, 0.58f, 0.7f, body, 0.03f);
    Rect(dl, s, 0.02f, 0.7f, 0.96f, 0.76f, outline);
    dl->AddQuadFilled(s.P(0.63f, 0.36f), s.P(0.86f, 0.36f), s.P(0.97f, 0.55f), s.P(0.63f, 0.55f),
                      outline);
    Rect(dl, s, 0.63f, 0.5f, 0.97f, 0.72f, outline, 0.03f);
    dl->AddQuadFilled(s.P(0.65f, 0.38f), s.P(0.85f, 0.38f), s.P(0.95f, 0.55f), s.P(0.65f, 0.55f),
                      cab);
    Rect(dl, s, 0.65f, 0.52f, 0.95f, 0.7f, cab, 0.02f);
    dl->AddQuadFilled(s.P(0.75f, 0.41f), s.P(0.84f, 0.41f), s.P(0.91f, 0.52f), s.P(0.75f, 0.52f),
                      glass);
    for (float x : {0.16f, 0.4f, 0.82f}) {
        dl->AddCircleFilled(s.P(x, 0.78f), s.L(0.095f), tyre, 20);
        // A light sidewall, so the tyres read on a dark screen too.
        dl->AddCircle(s.P(x, 0.78f), s.L(0.085f), Col(0.45f, 0.46f, 0.5f), 20,
                      std::max(1.0f, s.L(0.018f)));
        dl->AddCircleFilled(s.P(x, 0.78f), s.L(0.04f), Col(0.7f, 0.7f, 0.72f), 12);
    }
}

// The game's name in heavy letters: a drop shadow, a dark outline, the
// face with a lighter top half, the truck emblem before it and a road
// stripe under it.
void DrawLogo(ImDrawList* dl, ImFont* bold, ImVec2 a, ImVec2 b, engine::Color tint) {
    const float w = b.x - a.x, h = b.y - a.y;
    const float emblem = std::min(h * 0.95f, w * 0.22f);
    const Square e{ImVec2(a.x, a.y + (h - emblem) * 0.42f), emblem};
    DrawTruck(dl, e, Col(tint), Col(0.85f, 0.2f, 0.15f), Col(0.05f, 0.05f, 0.07f));
    if (!bold) return;
    const char* name = "TRUCK GAME";
    const float textLeft = a.x + emblem * 1.08f, room = b.x - textLeft;
    float px = h * 0.72f;
    ImVec2 size = bold->CalcTextSizeA(px, FLT_MAX, 0.0f, name);
    if (size.x > room) {
        px *= room / size.x;
        size = bold->CalcTextSizeA(px, FLT_MAX, 0.0f, name);
    }
    const ImVec2 at(textLeft + (room - size.x) * 0.5f, a.y + (h * 0.86f - size.y) * 0.5f);
    const float o = std::max(1.5f, px * 0.05f);
    dl->AddText(bold, px, ImVec2(at.x + o * 1.6f, at.y + o * 1.8f), Col(0, 0, 0, 0.55f), name);
    for (int i = 0; i < 16; ++i) {
        const float t = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 16.0f;
        dl->AddText(bold, px, ImVec2(at.x + std::cos(t) * o, at.y + std::sin(t) * o),
                    Col(0.06f, 0.06f, 0.09f), name);
    }
    dl->AddText(bold, px, at, Col(tint), name);
    // The gloss: the upper half of the face drawn again, lighter.
    dl->PushClipRect(ImVec2(at.x - o, at.y), ImVec2(at.x + size.x + o, at.y + size.y * 0.5f), true);
    dl->AddText(bold, px, at, Col(1.0f, 0.95f, 0.75f), name);
    dl->PopClipRect();
    const float road = at.y + size.y + o * 1.5f, thick = std::max(2.0f, h * 0.07f);
    dl->AddRectFilled(ImVec2(textLeft, road), ImVec2(b.x, road + thick), Col(0.1f, 0.1f, 0.12f),
                      thick * 0.3f);
    for (float x = textLeft + thick; x + thick * 2.5f < b.x; x += thick * 4.5f)
        dl->AddRectFilled(ImVec2(x, road + thick * 0.4f),
                          ImVec2(x + thick * 2.5f, road + thick * 0.6f), Col(0.96f, 0.92f, 0.8f));
}

void DrawLock(ImDrawList* dl, const Square& s) {
    const ImU32 metal = Col(0.78f, 0.8f, 0.84f), body = Col(0.95f, 0.72f, 0.15f);
    dl->PathArcTo(s.P(0.5f, 0.42f), s.L(0.2f), std::numbers::pi_v<float>,
                  2 * std::numbers::pi_v<float>, 20);
    dl->PathStroke(metal, 0, s.L(0.09f));
    dl->AddLine(s.P(0.3f, 0.42f), s.P(0.3f, 0.5f), metal, s.L(0.09f));
    dl->AddLine(s.P(0.7f, 0.42f), s.P(0.7f, 0.5f), metal, s.L(0.09f));
    Rect(dl, s, 0.18f, 0.48f, 0.82f, 0.92f, Col(0.1f, 0.08f, 0.04f), 0.08f);
    Rect(dl, s, 0.21f, 0.51f, 0.79f, 0.89f, body, 0.06f);
    dl->AddCircleFilled(s.P(0.5f, 0.66f), s.L(0.07f), Col(0.15f, 0.1f, 0.04f), 16);
    Rect(dl, s, 0.47f, 0.66f, 0.53f, 0.8f, Col(0.15f, 0.1f, 0.04f));
}

void DrawDone(ImDrawList* dl, const Square& s) {
    dl->AddCircleFilled(s.P(0.5f, 0.5f), s.L(0.48f), Col(0.04f, 0.2f, 0.08f), 28);
    dl->AddCircleFilled(s.P(0.5f, 0.5f), s.L(0.42f), Col(0.2f, 0.78f, 0.32f), 28);
    const ImVec2 tick[] = {s.P(0.27f, 0.52f), s.P(0.43f, 0.68f), s.P(0.74f, 0.34f)};
    dl->AddPolyline(tick, 3, Col(1, 1, 1), 0, s.L(0.11f));
}

// The places' icons: what a driver sees of each from the road.
void DrawPlace(ImDrawList* dl, const Square& s, std::string_view kind) {
    const ImU32 dark = Col(0.08f, 0.08f, 0.1f), window = Col(1.0f, 0.88f, 0.45f);
    if (kind == "town") {
        const float blocks[][3] = {
            {0.06f, 0.34f, 0.4f}, {0.36f, 0.64f, 0.12f}, {0.66f, 0.94f, 0.3f}};
        const ImU32 walls[] = {Col(0.55f, 0.62f, 0.75f), Col(0.7f, 0.74f, 0.82f),
                               Col(0.5f, 0.56f, 0.68f)};
        for (int i = 0; i < 3; ++i) {
            const float x0 = blocks[i][0], x1 = blocks[i][1], top = blocks[i][2];
            Rect(dl, s, x0, top, x1, 0.94f, dark);
            Rect(dl, s, x0 + 0.02f, top + 0.02f, x1 - 0.02f, 0.94f, walls[i]);
            for (float y = top + 0.08f; y < 0.86f; y += 0.14f)
                for (float x = x0 + 0.06f; x + 0.06f < x1; x += 0.1f)
                    Rect(dl, s, x, y, x + 0.05f, y + 0.07f, window);
        }
    } else if (kind == "farm") {
        const ImU32 red = Col(0.78f, 0.18f, 0.14f), white = Col(0.96f, 0.94f, 0.9f);
        Rect(dl, s, 0.68f, 0.22f, 0.92f, 0.94f, Col(0.72f, 0.74f, 0.76f), 0.04f);
        dl->AddCircleFilled(s.P(0.8f, 0.24f), s.L(0.12f), Col(0.6f, 0.62f, 0.65f), 20);
        dl->AddTriangleFilled(s.P(0.04f, 0.48f), s.P(0.36f, 0.2f), s.P(0.68f, 0.48f), dark);
        dl->AddTriangleFilled(s.P(0.09f, 0.47f), s.P(0.36f, 0.24f), s.P(0.63f, 0.47f), red);
        Rect(dl, s, 0.08f, 0.46f, 0.64f, 0.94f, red);
        Rect(dl, s, 0.24f, 0.6f, 0.48f, 0.94f, white);
        dl->AddLine(s.P(0.25f, 0.61f), s.P(0.47f, 0.93f), red, s.L(0.04f));
        dl->AddLine(s.P(0.47f, 0.61f), s.P(0.25f, 0.93f), red, s.L(0.04f));
    } else if (kind == "quarry") {
        dl->AddTriangleFilled(s.P(0.0f, 0.94f), s.P(0.38f, 0.2f), s.P(0.78f, 0.94f),
                              Col(0.58f, 0.55f, 0.5f));
        dl->AddTriangleFilled(s.P(0.36f, 0.94f), s.P(0.7f, 0.4f), s.P(1.0f, 0.94f),
                              Col(0.72f, 0.68f, 0.6f));
        // The benches cut into the face.
        for (float y : {0.52f, 0.7f})
            dl->AddLine(s.P(0.2f + (0.94f - y) * 0.1f, y), s.P(0.86f - (0.94f - y) * 0.2f, y),
                        Col(0.35f, 0.33f, 0.3f), s.L(0.04f));
        dl->AddTriangleFilled(s.P(0.28f, 0.3f), s.P(0.38f, 0.2f), s.P(0.46f, 0.3f),
                              Col(0.92f, 0.92f, 0.95f));
    } else if (kind == "port") {
        const ImU32 steel = Col(0.86f, 0.9f, 0.96f);
        const float k = s.L(0.08f);
        dl->AddCircle(s.P(0.5f, 0.16f), s.L(0.09f), steel, 16, k * 0.8f);
        dl->AddLine(s.P(0.5f, 0.25f), s.P(0.5f, 0.86f), steel, k);
        dl->AddLine(s.P(0.3f, 0.38f), s.P(0.7f, 0.38f), steel, k);
        dl->PathArcTo(s.P(0.5f, 0.56f), s.L(0.32f), 0.15f * std::numbers::pi_v<float>,
                      0.85f * std::numbers::pi_v<float>, 20);
        dl->PathStroke(steel, 0, k);
        dl->AddTriangleFilled(s.P(0.1f, 0.62f), s.P(0.26f, 0.62f), s.P(0.16f, 0.76f), steel);
        dl->AddTriangleFilled(s.P(0.74f, 0.62f), s.P(0.9f, 0.62f), s.P(0.84f, 0.76f), steel);
    } else if (kind == "depot") {
        const ImU32 wall = Col(0.85f, 0.6f, 0.2f);
        dl->AddTriangleFilled(s.P(0.0f, 0.42f), s.P(0.5f, 0.14f), s.P(1.0f, 0.42f), dark);
        dl->AddTriangleFilled(s.P(0.06f, 0.41f), s.P(0.5f, 0.18f), s.P(0.94f, 0.41f),
                              Col(0.55f, 0.58f, 0.62f));
        Rect(dl, s, 0.06f, 0.4f, 0.94f, 0.94f, wall);
        Rect(dl, s, 0.22f, 0.52f, 0.78f, 0.94f, dark);
        for (float y = 0.56f; y < 0.92f; y += 0.07f)
            Rect(dl, s, 0.24f, y, 0.76f, y + 0.04f, Col(0.7f, 0.72f, 0.75f));
    } else if (kind == "petrol") {
        const ImU32 green = Col(0.16f, 0.66f, 0.3f);
        Rect(dl, s, 0.14f, 0.12f, 0.62f, 0.94f, dark, 0.06f);
        Rect(dl, s, 0.17f, 0.15f, 0.59f, 0.91f, green, 0.05f);
        Rect(dl, s, 0.23f, 0.22f, 0.53f, 0.42f, Col(0.9f, 0.95f, 0.9f), 0.02f);
        Rect(dl, s, 0.1f, 0.86f, 0.66f, 0.96f, dark, 0.02f);
        dl->AddBezierCubic(s.P(0.59f, 0.3f), s.P(0.86f, 0.3f), s.P(0.86f, 0.7f), s.P(0.82f, 0.78f),
                           dark, s.L(0.05f));
        Rect(dl, s, 0.76f, 0.22f, 0.9f, 0.34f, dark, 0.02f);
    }
}

}  // namespace

void DrawMenuArt(ImDrawList* dl, ImFont* bold, ImVec2 a, ImVec2 b, std::string_view kind,
                 engine::Color tint) {
    if (b.x - a.x < 1.0f || b.y - a.y < 1.0f) return;
    if (kind == "logo") {
        DrawLogo(dl, bold, a, b, tint);
        return;
    }
    const Square s = SquareIn(a, b);
    if (kind == "lock") {
        DrawLock(dl, s);
    } else if (kind == "done") {
        DrawDone(dl, s);
    } else if (kind == "truck") {
        DrawTruck(dl, s, Col(tint), Col(0.85f, 0.2f, 0.15f), Col(0.05f, 0.05f, 0.07f));
    } else if (kind.starts_with("place_")) {
        DrawPlace(dl, s, kind.substr(6));
    }
}

}  // namespace window
