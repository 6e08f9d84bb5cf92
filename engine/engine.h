// engine/engine: the running game: objects, scenes, game time, the frame loop,
// routines, delayed calls, look-ups, and the services (physics, platform, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/main_thread_queue.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scene_object.h"

namespace engine {

class Physics;
class Button;

// A template that a scene copies at run time: a factory that builds the
// object hierarchy anew (a truck, a trailer, a cargo piece).
struct Prefab {
    std::string name;
    std::function<SceneObject*(Engine&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

struct EngineOptions {
    uint32_t seed = 1;
    // Fixed frame time of headless runs, so that every run repeats exactly.
    double frameTime = 1.0 / 60.0;
    double fixedTimeStep = 0.02;
    PlatformKind platform = PlatformKind::Linux;
    bool headless = true;
};

// Handle of an object or component that can tell whether it still exists.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p);  // NOLINT: implicit on purpose, like a pointer
    T* Get() const;
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* ptr_ = nullptr;
    uint64_t id_ = 0;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game runs on (the most recently constructed live one).
    static Engine& Current();
    static Engine* CurrentOrNull();

    // The size in pixels of the screen the widgets are laid out for: the
    // window's, or one the console sets when the game runs without one.
    int screenWidth = 1920;
    int screenHeight = 1080;

    // ---- objects
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Hides the object at once and frees it at the end of the frame.
    void Destroy(SceneObject* object);
    // Builds a copy of the template at a world placement.
    SceneObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    bool IsAlive(uint64_t id) const { return alive_.count(id) != 0; }

    // While a build scope is open, creation steps wait until the outermost
    // scope closes, so a builder can wire every field first.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };
    bool Building() const { return buildDepth_ > 0; }

    // ---- look-ups (shown objects only unless includeHidden)
    template <class T>
    T* FindComponent(bool includeHidden = false) const {
        for (const Typed& c : ComponentsOf<T>())
            if (includeHidden || c.component->IsActive()) return static_cast<T*>(c.cast);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeHidden = false) const {
        std::vector<T*> out;
        for (const Typed& c : ComponentsOf<T>())
            if (includeHidden || c.component->IsActive()) out.push_back(static_cast<T*>(c.cast));
        return out;
    }
    SceneObject* FindWithTag(std::string_view tag) const;
    // "Root/Child/Grandchild", shown or hidden.
    SceneObject* Find(std::string_view path) const;
    std::vector<SceneObject*> Roots() const;

    // ---- scenes
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Takes effect at the end of the current frame (or of the next one, when
    // asked between frames). Unknown names are logged.
    void LoadScene(std::string_view name);
    // Loads at once; for start-up and tests, outside a frame.
    void LoadSceneNow(std::string_view name);
    const std::string& SceneName() const { return sceneName_; }

    // ---- time (game time counts real frame time x time scale)
    double Time() const { return time_; }
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return static_cast<float>(options_.fixedTimeStep); }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    uint64_t FrameCount() const { return frame_; }
    double FrameTime() const { return options_.frameTime; }
    // No window draws this run: builders may leave out what is only seen.
    bool Headless() const { return options_.headless; }

    // ---- the frame loop
    // One frame of `realSeconds` (the headless frame time by default).
    void Frame(double realSeconds = -1);
    void RunFrames(int frames);
    // Runs frames until `seconds` of game time have passed; while the time
    // scale is 0 this counts real frame time instead, so it always ends.
    void RunGameSeconds(double seconds);
    std::function<void()> drawHook;
    // Replays: called at the very start of every frame, before its time is
    // counted (what a player did since the last frame, they did here); ...
    std::function<void()> frameBeginHook;
    // ... before a requested scene replaces the current one (its name given) ...
    std::function<void(const std::string&)> sceneLoadHook;
    // ... and for every button tap from outside the game's own steps (a
    // player's, or the console's), before the button acts.
    std::function<void(Button&)> playerClickHook;
    // Game time not yet taken by a fixed step: frames and fixed steps differ
    // in length, so a replay starts its drive at the same point between steps.
    double FixedStepPhase() const { return fixedAccumulator_; }
    void SetFixedStepPhase(double seconds) { fixedAccumulator_ = seconds; }
    // True while the frame runs the game's own steps, (1) to (6).
    bool InGameSteps() const { return gameSteps_; }

    // ---- services
    Physics& GetPhysics() { return *physics_; }
    Platform& GetPlatform() { return platform_; }
    RenderSettings& Render() { return render_; }
    MeshLibrary& Meshes() { return meshes_; }
    const MeshLibrary& Meshes() const { return meshes_; }
    Random& Rng() { return random_; }
    MainThreadQueue& MainThread() { return mainThread_; }
    // The app went to the background (true) or came back (false).
    void SetAppPaused(bool paused);
    bool AppPaused() const { return appPaused_; }

    // ---- used by components
    RoutineHandle StartRoutine(Component& host, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component& host);
    bool RoutineRunning(RoutineHandle handle) const;
    void CallLater(Component& host, std::string name, double seconds);
    void CancelCalls(const Component& host, std::string_view name = {});
    void SyncComponent(Component& c);
    void Register(Component& c);
    size_t RoutineCount() const;

private:
    friend class SceneObject;
    friend class Component;
    // The components of a class, in creation order, kept until a component
    // is added or destroyed: look-ups by class are asked every frame (a
    // trailer looks for trucks to couple to), and a cast of every component
    // of a scene each time costs more than the frame's own work.
    struct Typed {
        Component* component;
        void* cast;  // the component as the class asked for
    };
    struct TypedList {
        uint64_t version = ~uint64_t{0};
        std::vector<Typed> components;
    };
    static size_t NextClassSlot();
    template <class T>
    static size_t ClassSlot() {
        static const size_t slot = NextClassSlot();
        return slot;
    }
    template <class T>
    const std::vector<Typed>& ComponentsOf() const {
        const size_t slot = ClassSlot<T>();
        if (slot >= byClass_.size()) byClass_.resize(slot + 1);
        TypedList& list = byClass_[slot];
        if (list.version != componentsVersion_) {
            list.components.clear();
            for (Component* c : components_)
                if (c)
                    if (T* t = dynamic_cast<T*>(c)) list.components.push_back({c, t});
            list.version = componentsVersion_;
        }
        return list.components;
    }
    struct RoutineEntry {
        uint64_t id;
        Component* host;
        Routine::Handle handle;
        uint64_t suspendFrame;
        bool dead;
    };
    struct DelayedCall {
        Component* host;
        std::string name;
        double due;
        uint64_t scheduledFrame;
        bool dead;
    };

    static bool Runs(const Component* c, uint8_t step);
    // The components of a step's list that have it, in creation order.
    std::vector<Component*>& Steppers(uint8_t step);
    void JoinSteps(Component& c);
    void RunStep(uint8_t step);
    void RunPendingStarts();
    void RunFixedSteps();
    void RunRoutines();
    void RunDelayedCalls();
    void DestroyPending();
    void DestroyNow(SceneObject* o);
    void ApplySceneLoad();
    void UnloadScene();
    void FinishBuild();
    void OnSuspended(Routine::Handle h, double wakeTime, bool nextFrame);
    friend struct Wait;
    friend struct NextFrame;
    static bool Due(const Routine::promise_type& p, uint64_t frame, double time);

    EngineOptions options_;
    Engine* previous_ = nullptr;
    uint64_t nextOrder_ = 1;
    std::unordered_map<uint64_t, void*> alive_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;  // creation order; null once destroyed
    uint64_t componentsVersion_ = 0;      // changes with components_
    mutable std::vector<TypedList> byClass_;
    // The same for the frame update, the fixed update and the late update
    // (by the step's bit), of the started components only, less those whose
    // class has no such step: the base's empty step marks its list stale,
    // and the list is mended before its next round.
    std::vector<Component*> steppers_[Component::kStepLateUpdate + 1];
    uint8_t staleSteppers_ = 0;
    std::vector<Component*> pendingStarts_;
    std::vector<SceneObject*> builtObjects_;
    std::vector<SceneObject*> destroyQueue_;
    int buildDepth_ = 0;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;

    double time_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    double fixedAccumulator_ = 0;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool gameSteps_ = false;

    std::vector<RoutineEntry> routines_;
    std::vector<uint64_t> running_;  // routines whose code is on the stack now
    std::vector<DelayedCall> delayed_;

    std::unique_ptr<Physics> physics_;
    Platform platform_;
    RenderSettings render_;
    MeshLibrary meshes_;
    Random random_;
    MainThreadQueue mainThread_;
    bool appPaused_ = false;
};

template <class T>
Ref<T>::Ref(T* p) : ptr_(p), id_(p ? p->Id() : 0) {}
template <class T>
T* Ref<T>::Get() const {
    Engine* e = Engine::CurrentOrNull();
    return (ptr_ && e && e->IsAlive(id_)) ? ptr_ : nullptr;
}

}  // namespace engine
