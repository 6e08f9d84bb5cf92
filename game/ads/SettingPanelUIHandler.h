// game/ads: the ads of the settings panel, asked for when the panel is shown and when it is hidden.
#pragma once

#include "engine/component.h"

class SettingPanelUIHandler : public engine::Component {
    ENGINE_COMPONENT(SettingPanelUIHandler)
protected:
    void OnEnable() override;
    void OnDisable() override;
};
