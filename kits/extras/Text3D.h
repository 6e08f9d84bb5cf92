// kits/extras: text standing in the 3D world (a name board over a truck in the
// garage). Headless it keeps the text; a window draws it as a billboard at its
// object's placement, `characterSize` metres per line.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace kits {

class Text3D : public engine::Component {
    ENGINE_COMPONENT(Text3D)
public:
    enum class Alignment { Left, Center, Right };

    std::string text;
    float characterSize = 0.5f;  // height of one line in metres
    engine::Color color{1, 1, 1, 1};
    Alignment alignment = Alignment::Center;

    void SetText(std::string newText) { text = std::move(newText); }
    void RegisterOperations(engine::OperationTable& t) override;
};

}  // namespace kits
