#include "game/frontend/MediationRewardedVideo.h"

#include "game/ads/MonetizationManager.h"

MediationRewardedVideo::~MediationRewardedVideo() {
    if (Current() == this) Install(nullptr);
}

void MediationRewardedVideo::OnCreate() { Install(this); }

void MediationRewardedVideo::ShowRewardedVideo(std::function<void()> /*onEarned*/) {
    if (auto* m = MonetizationVelkora::MonetizationManager::instance) m->ShowRewarded();
}
