// game/frontend: the achievements panel: four milestones of career progress,
// each worth 50 coins once, claimable from the moment it is reached until it
// is claimed.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

// One milestone entry's three looks.
struct Torvik {
    engine::SceneObject* Claim = nullptr;    // claimable, while the milestone is reached
    engine::SceneObject* UnClaim = nullptr;  // not claimable
    engine::SceneObject* Mark = nullptr;     // claimed
};

class Achivements : public engine::Component {
    ENGINE_COMPONENT(Achivements)
public:
    // In milestone order; four are used.
    std::vector<Torvik> Array;

    // The count of levels finished in order that entry `i` needs, and its pay.
    static constexpr int kMilestones[] = {3, 6, 9, 12};
    static constexpr int kCoinsPerClaim = 50;
    // Each milestone pays once: its claim is recorded under a key of its own,
    // so a second claim (this visit or after a restart) pays nothing.
    static std::string ClaimedKey(int entry);

    // The claim handler of every entry: pays the first milestone reached and
    // not yet claimed, its mark and its coins in one store transaction.
    void Claim1();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void Start() override;

private:
    // Whether entry i's milestone has been reached by "UnlockedLevels".
    static bool Reached(int entry);
    static bool Claimed(int entry);
    // The first entry reached and not claimed, or -1.
    static int ClaimableEntry();
};
