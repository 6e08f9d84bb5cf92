// game/driving: the low-fuel warnings. A drive that runs on a tank warns the
// player through the level manager's banner when a quarter and again when a
// tenth of the tank is left, each once per drive, so running dry never comes
// as a surprise.
#pragma once

#include <string>

#include "engine/component.h"

class FuelWarning : public engine::Component {
    ENGINE_COMPONENT(FuelWarning)
public:
    // Shares of the tank, largest first, and what the banner says at each.
    struct Mark {
        float share;
        const char* text;
    };
    static constexpr Mark kMarks[] = {
        {0.25f, "LOW FUEL: A QUARTER OF THE TANK LEFT"},
        {0.10f, "FUEL ALMOST GONE: A TENTH OF THE TANK LEFT"},
    };
    static constexpr int kMarkCount = static_cast<int>(sizeof kMarks / sizeof kMarks[0]);

    // How many marks have been passed this drive.
    int Passed() const { return passed_; }

protected:
    void Update() override;

private:
    int passed_ = 0;
};
