#include "engine/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/store.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// Ids are unique across engines too, so a handle kept from an earlier engine
// (a test's, a restarted game's) can never match an object of a later one.
std::atomic<uint64_t> g_nextId{1};
// Waits are compared with a small tolerance so that 3 frames of 1/60 s make
// exactly 0.05 s, as they should, despite rounding.
constexpr double kTimeEpsilon = 1e-7;
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(options), physics_(std::make_unique<Physics>()), random_(options.seed) {
    platform_.kind = options.platform;
    platform_.openAddresses = !options.headless;
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    delayed_.clear();
    // Roots first, children with them; each object's components are told.
    for (SceneObject* r : Roots()) DestroyNow(r);
    objects_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

// ---------------------------------------------------------------- objects

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    uint64_t id = g_nextId++;
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, id, std::move(name)));
    SceneObject* raw = obj.get();
    alive_[id] = raw;
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    raw->active_ = raw->shown_ && (!parent || parent->active_);
    if (Building()) builtObjects_.push_back(raw);
    return raw;
}

void Engine::Register(Component& c) {
    c.id_ = g_nextId++;
    c.order_ = nextOrder_++;
    alive_[c.id_] = &c;
    components_.push_back(&c);
    ++componentsVersion_;
    if (!Building()) SyncComponent(c);
}

// Brings a component's lifecycle in line with its activity: creation step the
// first time it is active, then enable/disable notices, start step queued.
void Engine::SyncComponent(Component& c) {
    if (c.destroyed_) return;
    bool active = c.IsActive();
    if (active && !c.created_) {
        c.created_ = true;
        c.OnCreate();
        active = c.IsActive();  // the creation step may hide its own object
    }
    if (active == c.activeNotified_) return;
    c.activeNotified_ = active;
    if (active) {
        c.OnEnable();
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.push_back(&c);
        }
    } else {
        StopRoutines(c);
        CancelCalls(c);
        c.OnDisable();
    }
}

Engine::BuildScope::BuildScope(Engine& e) : engine_(e) { ++engine_.buildDepth_; }
Engine::BuildScope::~BuildScope() {
    if (--engine_.buildDepth_ == 0) engine_.FinishBuild();
}

// The creation steps of everything built, in hierarchy order, before any start step.
void Engine::FinishBuild() {
    std::vector<SceneObject*> built;
    built.swap(builtObjects_);
    std::vector<Component*> comps;
    for (SceneObject* o : built) {
        if (o->destroyed_) continue;
        o->active_ = o->shown_ && (!o->parent_ || o->parent_->active_);
    }
    // Roots of the build first, then their subtrees, so order follows the hierarchy.
    for (SceneObject* o : built) {
        if (o->destroyed_) continue;
        bool builtParent =
            o->parent_ && std::find(built.begin(), built.end(), o->parent_) != built.end();
        if (builtParent) continue;
        for (SceneObject* h : o->Hierarchy(true))
            for (auto& c : h->components_) comps.push_back(c.get());
    }
    for (Component* c : comps)
        if (IsAlive(c->id_)) SyncComponent(*c);
}

SceneObject* Engine::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                                 SceneObject* parent) {
    if (!prefab) {
        Log("cannot copy an empty template");
        return nullptr;
    }
    SceneObject* obj = nullptr;
    {
        BuildScope scope(*this);
        obj = prefab.build(*this);
        if (!obj) return nullptr;
        if (parent) obj->SetParent(parent);
        obj->SetPositionAndRotation(position, rotation);
    }
    return obj;
}

void Engine::Destroy(SceneObject* object) {
    if (!object || object->destroyed_) return;
    // Hidden at once, so it does nothing more this frame; freed at the frame's end.
    object->SetShown(false);
    for (SceneObject* o : object->Hierarchy(true)) o->destroyed_ = true;
    destroyQueue_.push_back(object);
    if (!inFrame_) DestroyPending();
}

void Engine::DestroyPending() {
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*> q;
        q.swap(destroyQueue_);
        for (SceneObject* o : q)
            if (IsAlive(o->id_)) DestroyNow(o);
    }
}

void Engine::DestroyNow(SceneObject* root) {
    std::vector<SceneObject*> all = root->Hierarchy(true);
    // Hierarchy() skips destroyed objects; collect by hand as well.
    all.clear();
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        for (SceneObject* c : o->children_) stack.push_back(c);
    }
    for (SceneObject* o : all) {
        o->destroyed_ = true;
        o->active_ = false;
        for (auto& c : o->components_) {
            Component& comp = *c;
            if (comp.destroyed_) continue;
            if (comp.activeNotified_) {
                comp.activeNotified_ = false;
                StopRoutines(comp);
                CancelCalls(comp);
                comp.OnDisable();
            }
            StopRoutines(comp);
            CancelCalls(comp);
            if (comp.created_) comp.OnDestroy();
            comp.destroyed_ = true;
        }
    }
    for (std::vector<Component*>& list : steppers_)
        std::erase_if(list, [](const Component* c) { return c->destroyed_; });
    for (SceneObject* o : all) {
        for (auto& c : o->components_) {
            alive_.erase(c->id_);
            std::replace(components_.begin(), components_.end(), c.get(),
                         static_cast<Component*>(nullptr));
            std::erase(pendingStarts_, c.get());
        }
        alive_.erase(o->id_);
    }
    if (root->parent_) std::erase(root->parent_->children_, root);
    std::erase(builtObjects_, root);
    // Free children before parents is not required: the objects only hold raw links.
    std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& p) {
        return std::find(all.begin(), all.end(), p.get()) != all.end();
    });
    std::erase(components_, nullptr);
    ++componentsVersion_;
}

// ---------------------------------------------------------------- look-ups

size_t Engine::NextClassSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->active_ && !o->destroyed_ && o->tag == tag) return o.get();
    return nullptr;
}

SceneObject* Engine::Find(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent_ || o->destroyed_ || o->name != rootName) continue;
        if (slash == std::string_view::npos) return o.get();
        if (SceneObject* found = o->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}
bool Engine::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void Engine::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log("unknown scene '" + std::string(name) + "'");
        return;
    }
    // Always at the end of a frame: the caller (a button's operation, a
    // console command) may belong to the scene that is about to go.
    pendingScene_ = std::string(name);
}

void Engine::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        Log("unknown scene '" + std::string(name) + "'");
        return;
    }
    pendingScene_ = std::string(name);
    ApplySceneLoad();
}

void Engine::UnloadScene() {
    for (SceneObject* r : Roots())
        if (!r->survives_) DestroyNow(r);
    DestroyPending();
}

void Engine::ApplySceneLoad() {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    if (sceneLoadHook) sceneLoadHook(name);
    UnloadScene();
    sceneName_ = name;
    auto it = scenes_.find(name);
    BuildScope scope(*this);
    it->second(*this);
}

// ---------------------------------------------------------------- time and frames

// Component::IsActive spelt out, as the frame's loops ask it of every
// component on their lists.
bool Engine::Runs(const Component* c, uint8_t step) {
    return c->started_ && (c->steps_ & step) != 0 && c->enabled_ && !c->destroyed_ &&
           c->object_->ActiveInHierarchy();
}

std::vector<Component*>& Engine::Steppers(uint8_t step) {
    std::vector<Component*>& list = steppers_[step];
    if (staleSteppers_ & step) {
        std::erase_if(list, [step](const Component* c) { return (c->steps_ & step) == 0; });
        staleSteppers_ &= static_cast<uint8_t>(~step);
    }
    return list;
}

// Only a started component runs a step, and many never start (the panels
// and screens of a scene that are never shown): a component joins the lists
// when it starts, in its place by creation order, so the lists run in the
// same order as before and skip only what would not have run.
void Engine::JoinSteps(Component& c) {
    for (uint8_t step :
         {Component::kStepUpdate, Component::kStepFixedUpdate, Component::kStepLateUpdate}) {
        std::vector<Component*>& list = steppers_[step];
        auto at = std::upper_bound(
            list.begin(), list.end(), c.order_,
            [](uint64_t order, const Component* other) { return order < other->order_; });
        list.insert(at, &c);
    }
}

void Engine::SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

void Engine::Frame(double realSeconds) {
    if (realSeconds < 0) realSeconds = options_.frameTime;
    if (frameBeginHook) frameBeginHook();
    inFrame_ = true;
    ++frame_;
    unscaledDeltaTime_ = static_cast<float>(realSeconds);
    double scaled = realSeconds * timeScale_;
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
    fixedAccumulator_ += scaled;

    gameSteps_ = true;
    mainThread_.Drain();              // (1)
    RunPendingStarts();               // (2)
    RunFixedSteps();                  // (3)
    RunStep(Component::kStepUpdate);  // (4)
    RunRoutines();                    // (5)
    RunDelayedCalls();
    RunStep(Component::kStepLateUpdate);  // (6)
    gameSteps_ = false;
    if (drawHook) drawHook();  // (7)
    inFrame_ = false;
    DestroyPending();
    ApplySceneLoad();  // (8)
}

// Index loop: a step may add components (they start in the next frame).
void Engine::RunStep(uint8_t step) {
    std::vector<Component*>& list = Steppers(step);
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!Runs(c, step)) continue;
        if (step == Component::kStepUpdate)
            c->Update();
        else if (step == Component::kStepFixedUpdate)
            c->FixedUpdate();
        else
            c->LateUpdate();
    }
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
}

void Engine::RunGameSeconds(double seconds) {
    double start = time_;
    double real = 0;
    while (true) {
        if (timeScale_ > 0) {
            if (time_ - start + kTimeEpsilon >= seconds) break;
        } else if (real + kTimeEpsilon >= seconds) {
            break;
        }
        Frame();
        real += options_.frameTime;
        if (real > seconds * 1000 + 3600) break;  // a tiny time scale must still end
    }
}

void Engine::RunPendingStarts() {
    // Starts may create objects whose starts must also run before their first update.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
            if (a->ExecutionOrder() != b->ExecutionOrder())
                return a->ExecutionOrder() < b->ExecutionOrder();
            return a->order_ < b->order_;
        });
        std::vector<uint64_t> ids;
        for (Component* c : batch) ids.push_back(c->id_);
        for (size_t i = 0; i < batch.size(); ++i) {
            if (!IsAlive(ids[i])) continue;
            Component* c = batch[i];
            c->startQueued_ = false;
            if (c->started_) continue;
            if (!c->IsActive()) continue;  // queued again when it is shown
            c->started_ = true;
            JoinSteps(*c);
            c->Start();
        }
    }
}

void Engine::RunFixedSteps() {
    float dt = FixedDeltaTime();
    int steps = 0;
    while (fixedAccumulator_ + kTimeEpsilon >= dt) {
        fixedAccumulator_ -= dt;
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0;  // a long hitch: drop the backlog rather than spiral
            break;
        }
        RunStep(Component::kStepFixedUpdate);
        physics_->Step(dt);
    }
}

void Engine::SetAppPaused(bool paused) {
    appPaused_ = paused;
    // A game in the background may be ended without notice: its progress
    // then sits in the main file alone.
    if (paused) Store().Checkpoint();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->IsActive()) c->OnAppPause(paused);
    }
}

// ---------------------------------------------------------------- routines

void Wait::await_suspend(Routine::Handle h) const noexcept {
    Engine& e = Engine::Current();
    h.promise().waitingForFrame = false;
    h.promise().wakeTime = e.Time() + seconds;
    h.promise().wakeFrame = e.FrameCount() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    Engine& e = Engine::Current();
    h.promise().waitingForFrame = true;
    h.promise().wakeFrame = e.FrameCount() + 1;
}

bool Engine::Due(const Routine::promise_type& p, uint64_t frame, double time) {
    if (frame < p.wakeFrame) return false;  // never twice in one frame
    return p.waitingForFrame || time + kTimeEpsilon >= p.wakeTime;
}

RoutineHandle Engine::StartRoutine(Component& host, Routine routine) {
    if (!routine.Valid() || !host.IsActive()) return {};
    RoutineEntry e{g_nextId++, &host, routine.Release(), frame_, false};
    uint64_t id = e.id;
    // Entries are only appended (never moved or erased) until the end of the
    // routine phase, so this index stays valid while the routine runs.
    size_t index = routines_.size();
    routines_.push_back(e);
    // Runs at once up to its first wait, as the starter expects.
    Routine::Handle h = e.handle;
    running_.push_back(id);
    h.resume();
    running_.pop_back();
    RoutineEntry& entry = routines_[index];
    if (h.done() || entry.dead) {
        h.destroy();
        entry.handle = {};
        entry.dead = true;
        return {};
    }
    return RoutineHandle{id};
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : routines_) {
        if (e.id != handle.id || e.dead) continue;
        e.dead = true;
        // A routine that stops itself is freed when it next suspends.
        bool onStack = std::find(running_.begin(), running_.end(), e.id) != running_.end();
        if (!onStack && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    }
}

void Engine::StopRoutines(const Component& host) {
    for (auto& e : routines_)
        if (e.host == &host && !e.dead) StopRoutine(RoutineHandle{e.id});
}

bool Engine::RoutineRunning(RoutineHandle handle) const {
    for (auto& e : routines_)
        if (e.id == handle.id) return !e.dead;
    return false;
}

size_t Engine::RoutineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += e.dead ? 0 : 1;
    return n;
}

void Engine::RunRoutines() {
    size_t count = routines_.size();  // routines started now wait for the next frame
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].dead || !routines_[i].handle) continue;
        Routine::Handle h = routines_[i].handle;
        if (!Due(h.promise(), frame_, time_)) continue;
        running_.push_back(routines_[i].id);
        h.resume();
        running_.pop_back();
        RoutineEntry& entry = routines_[i];  // the vector may have grown meanwhile
        if (h.done() || entry.dead) {
            h.destroy();
            entry.handle = {};
            entry.dead = true;
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.handle; });
}

void Engine::CallLater(Component& host, std::string name, double seconds) {
    if (!host.IsActive()) return;
    delayed_.push_back(DelayedCall{&host, std::move(name), time_ + seconds, frame_, false});
}

void Engine::CancelCalls(const Component& host, std::string_view name) {
    for (auto& d : delayed_)
        if (d.host == &host && (name.empty() || d.name == name)) d.dead = true;
}

void Engine::RunDelayedCalls() {
    size_t count = delayed_.size();
    for (size_t i = 0; i < count && i < delayed_.size(); ++i) {
        if (delayed_[i].dead || delayed_[i].scheduledFrame >= frame_) continue;
        if (time_ + kTimeEpsilon < delayed_[i].due) continue;
        delayed_[i].dead = true;
        Component* host = delayed_[i].host;
        std::string name = delayed_[i].name;
        if (host->IsActive()) CallOperation(*host, name);
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.dead; });
}

}  // namespace engine
