// game/frontend: the free-coins button's rewarded video, served by the
// mediation. The reward reaches the player through MainGameManager's
// RewardEarned notice (a video watched to the end), which the shop answers
// with its free coins; the button's own callback is not kept, so a video
// pays exactly once.
#pragma once

#include <functional>

#include "engine/component.h"
#include "game/frontend/RewardedVideo.h"

class MediationRewardedVideo : public engine::Component, public RewardedVideoService {
    ENGINE_COMPONENT(MediationRewardedVideo)
public:
    ~MediationRewardedVideo() override;
    void ShowRewardedVideo(std::function<void()> onEarned) override;

protected:
    void OnCreate() override;
};
