// game/frontend: what the free-coins button asks of the ads: a rewarded video
// that says when the viewer earned the reward. The scene installs whichever
// service it has (the mediation, or the stand-in below); with none installed
// the request is dropped, as a request the ads cannot serve.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/engine.h"

class RewardedVideoService {
public:
    virtual ~RewardedVideoService();
    // Shows a rewarded video. `onEarned` runs on the main thread once the
    // viewer earned the reward; a skipped or failed video never calls it.
    virtual void ShowRewardedVideo(std::function<void()> onEarned) = 0;

    static RewardedVideoService* Current();
    // Installs `service` (nullptr: none). A service uninstalls itself when destroyed.
    static void Install(RewardedVideoService* service);
};

// A rewarded video played by nobody, for a scene without ads: a request opens
// it, and the player, the console or a test finishes it with `Finish` (reward
// earned) or `Skip` (closed early). It serves only while no other service is
// installed.
class StandInRewardedVideo : public engine::Component, public RewardedVideoService {
    ENGINE_COMPONENT(StandInRewardedVideo)
public:
    // Shown while a video is open (its buttons finish or skip it).
    engine::SceneObject* screen = nullptr;

    ~StandInRewardedVideo() override;
    void ShowRewardedVideo(std::function<void()> onEarned) override;
    bool Showing() const { return static_cast<bool>(pending_); }
    int Requests() const { return requests_; }
    void Finish();
    void Skip();
    void RegisterOperations(engine::OperationTable& t) override;

protected:
    void OnCreate() override;

private:
    std::function<void()> pending_;
    int requests_ = 0;
};
