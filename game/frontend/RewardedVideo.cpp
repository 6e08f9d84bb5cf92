#include "game/frontend/RewardedVideo.h"

#include "engine/log.h"
#include "engine/scene_object.h"

namespace {
RewardedVideoService* g_service = nullptr;
}

RewardedVideoService::~RewardedVideoService() {
    if (g_service == this) g_service = nullptr;
}

RewardedVideoService* RewardedVideoService::Current() { return g_service; }

void RewardedVideoService::Install(RewardedVideoService* service) { g_service = service; }

StandInRewardedVideo::~StandInRewardedVideo() {
    if (Current() == this) Install(nullptr);
}

// A real service, once installed, keeps the requests: the stand-in only
// fills in where there is none.
void StandInRewardedVideo::OnCreate() {
    if (!Current()) Install(this);
}

void StandInRewardedVideo::ShowRewardedVideo(std::function<void()> onEarned) {
    ++requests_;
    // A second request while one is open replaces it: one video plays at a time.
    pending_ = std::move(onEarned);
    if (screen) screen->Show();
    engine::Log("rewarded video shown (stand-in)");
}

void StandInRewardedVideo::Finish() {
    if (!pending_) return;
    auto earned = std::move(pending_);
    pending_ = nullptr;
    if (screen) screen->Hide();
    engine::Log("rewarded video finished: reward earned");
    earned();
}

void StandInRewardedVideo::Skip() {
    if (!pending_) return;
    pending_ = nullptr;
    if (screen) screen->Hide();
    engine::Log("rewarded video skipped: no reward");
}

void StandInRewardedVideo::RegisterOperations(engine::OperationTable& t) {
    t.Add("Finish", &StandInRewardedVideo::Finish);
    t.Add("Skip", &StandInRewardedVideo::Skip);
}
