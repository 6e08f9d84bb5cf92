// engine/ui: the widgets of the screens. Headless they hold their state, and
// the console taps and moves them as a player would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/value.h"

namespace engine {

// One entry of a widget's action list: an operation of a component called by
// name (wired in the scene), or code added at run time.
struct Action {
    Ref<Component> target;
    std::string operation;
    Value argument;          // fixed argument wired in the scene
    bool passValue = false;  // pass the widget's new value instead
    std::function<void()> code;
};

class UiAction {
public:
    static void Run(const std::vector<Action>& actions, const Value& widgetValue);
};

class Label : public Component {
    ENGINE_COMPONENT(Label)
public:
    std::string text;
    Color color{};
    int fontSize = 24;
};

class Button : public Component {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<Action> onClick;

    void AddAction(Component* target, std::string operation, Value argument = {});
    void AddListener(std::function<void()> code);
    // A tap: runs the click list when the button is shown and interactable.
    bool Click();
};

class Slider : public Component {
    ENGINE_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    std::vector<Action> onValueChanged;

    float Value() const { return value_; }
    // Clamps to the range; tells the listeners when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void AddAction(Component* target, std::string operation);  // passes the value

private:
    float value_ = 0.0f;
};

class Picture : public Component {
    ENGINE_COMPONENT(Picture)
public:
    Material material{};
    Color color{};
    std::string sprite;
    // Share of the picture that is drawn, 0 (none) to 1 (all), filled from the
    // left: progress and specification bars.
    float fillAmount = 1.0f;
};

class Dropdown : public Component {
    ENGINE_COMPONENT(Dropdown)
public:
    std::vector<std::string> options;
    std::vector<Action> onValueChanged;
    int Value() const { return value_; }
    // Out-of-range choices are ignored.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);

private:
    int value_ = 0;
};

class TextField : public Component {
    ENGINE_COMPONENT(TextField)
public:
    std::string text;
    size_t characterLimit = 0;  // 0: no limit (counted in UTF-8 characters)
    bool interactable = true;
    std::vector<Action> onValueChanged;
    std::vector<Action> onEndEdit;
    // The player types `s` and finishes editing.
    bool Type(const std::string& s);
};

class ScrollView : public Component {
    ENGINE_COMPONENT(ScrollView)
public:
    bool horizontal = true;
    SceneObject* content = nullptr;
    // 0 is the left end, 1 the right end. The strip stops at its ends: a
    // position outside 0..1 is clamped. When the content has a RectLayout
    // wider than the view, it slides so that the position's part of it shows.
    float HorizontalPosition() const { return position_; }
    void SetHorizontalPosition(float p);

private:
    float position_ = 0.0f;
};

}  // namespace engine
