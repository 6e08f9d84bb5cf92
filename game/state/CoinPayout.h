// game/state: coins paid to the player outside a purchase, by whichever room
// earns them (a watched rewarded video), and the notice that the balance
// changed, which the screens showing it listen to.
#pragma once

#include "game/state/Notice.h"

class CoinPayout {
public:
    // Adds `coins` to the stored balance through MyPrefsController, then
    // announces that the coins changed.
    static void Pay(int coins);
    static Notice& CoinsChanged();
};
