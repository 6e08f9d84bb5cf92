#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/layout.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace engine {

void UiAction::Run(const std::vector<Action>& actions, const Value& widgetValue) {
    // A copy: an action may change the list it came from (a button adding to its own clicks).
    std::vector<Action> copy = actions;
    for (const Action& a : copy) {
        if (a.code) {
            a.code();
            continue;
        }
        Component* t = a.target.Get();
        if (!t) {
            Log("ui action '" + a.operation + "' has no target");
            continue;
        }
        CallOperation(*t, a.operation, a.passValue ? widgetValue : a.argument);
    }
}

void Button::AddAction(Component* target, std::string operation, engine::Value argument) {
    onClick.push_back(Action{target, std::move(operation), std::move(argument), false, {}});
}
void Button::AddListener(std::function<void()> code) {
    Action a;
    a.code = std::move(code);
    onClick.push_back(std::move(a));
}
bool Button::Click() {
    if (!IsActive() || !interactable) return false;
    Engine& e = GetEngine();
    if (e.playerClickHook && !e.InGameSteps()) e.playerClickHook(*this);
    UiAction::Run(onClick, {});
    return true;
}

void Slider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    if (value_ != before) UiAction::Run(onValueChanged, value_);
}
void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }
void Slider::AddAction(Component* target, std::string operation) {
    onValueChanged.push_back(Action{target, std::move(operation), {}, true, {}});
}

void Dropdown::SetValue(int v) {
    if (v < 0 || static_cast<size_t>(v) >= options.size()) return;
    int before = value_;
    value_ = v;
    if (v != before) UiAction::Run(onValueChanged, v);
}
void Dropdown::SetValueWithoutNotify(int v) {
    if (v >= 0 && static_cast<size_t>(v) < options.size()) value_ = v;
}

namespace {
// Cuts a UTF-8 string after `limit` characters without splitting one.
std::string CutUtf8(const std::string& s, size_t limit) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == limit) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}
}  // namespace

bool TextField::Type(const std::string& s) {
    if (!IsActive() || !interactable) return false;
    text = characterLimit ? CutUtf8(s, characterLimit) : s;
    UiAction::Run(onValueChanged, text);
    UiAction::Run(onEndEdit, text);
    return true;
}

void ScrollView::SetHorizontalPosition(float p) {
    position_ = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
    // The content hangs from the view's left edge and slides left by the
    // scrolled share of the part that does not fit.
    RectLayout* view = Object().Get<RectLayout>();
    RectLayout* strip = content ? content->Get<RectLayout>() : nullptr;
    if (!view || !strip) return;
    const float overflow = std::max(0.0f, Layout::RectOf(*content).w - Layout::RectOf(Object()).w);
    strip->offset.x = -position_ * overflow;
}

}  // namespace engine
