#include "game/state/CoinPayout.h"

#include "game/state/MyPrefsController.h"

void CoinPayout::Pay(int coins) {
    MyPrefsController::AddCoins(coins);
    CoinsChanged().Announce();
}

Notice& CoinPayout::CoinsChanged() {
    static Notice notice;
    return notice;
}
