// game/state: a notice that a lower room of the game announces and the rooms
// above it listen to ("coins changed", "a rewarded video's reward earned"),
// so that the lower room never includes the screens that care. Main thread
// only, like everything the notices tell of.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class Notice {
public:
    // Keeps a listener subscribed for as long as it lives; a component keeps
    // its subscription as a member, so a destroyed listener is never called.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Notice* notice, int id) : notice_(notice), id_(id) {}
        Subscription(Subscription&& o) noexcept
            : notice_(std::exchange(o.notice_, nullptr)), id_(o.id_) {}
        Subscription& operator=(Subscription&& o) noexcept {
            if (this != &o) {
                Cancel();
                notice_ = std::exchange(o.notice_, nullptr);
                id_ = o.id_;
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Cancel(); }
        void Cancel() {
            if (notice_) notice_->Forget(id_);
            notice_ = nullptr;
        }

    private:
        Notice* notice_ = nullptr;
        int id_ = 0;
    };

    [[nodiscard]] Subscription Listen(std::function<void()> listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return Subscription(this, lastId_);
    }

    // Calls every listener subscribed when it starts. A listener may subscribe
    // or cancel others while it runs: one cancelled meanwhile is not called.
    void Announce() {
        std::vector<int> ids;
        ids.reserve(listeners_.size());
        for (const auto& l : listeners_) ids.push_back(l.id);
        for (int id : ids) {
            std::function<void()> call;
            for (const auto& l : listeners_)
                if (l.id == id) call = l.call;
            if (call) call();
        }
    }

    size_t ListenerCount() const { return listeners_.size(); }

private:
    struct Listener {
        int id;
        std::function<void()> call;
    };
    void Forget(int id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    std::vector<Listener> listeners_;
    int lastId_ = 0;
};
