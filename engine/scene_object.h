// engine/scene_object: objects of a scene, their hierarchy, activity and transform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Engine;

// An object of the current scene. It is active in the hierarchy when it and
// all its parents are shown; a hidden object does nothing.
class SceneObject {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Engine& GetEngine() const { return *engine_; }
    uint64_t Id() const { return id_; }

    // Shown flag of this object alone.
    bool Shown() const { return shown_; }
    // Shown, and so are all its parents.
    bool ActiveInHierarchy() const { return active_; }
    void SetShown(bool shown);
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }

    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    // Re-parents, keeping the world placement. nullptr makes it a root object.
    void SetParent(SceneObject* parent);
    // "A/B/C" below this object, shown or hidden.
    SceneObject* FindChild(std::string_view path) const;
    // Names from the root down to this object, joined by '/'.
    std::string Path() const;
    // This object and all its descendants, depth first (the hierarchy order).
    std::vector<SceneObject*> Hierarchy(bool includeHidden = true);

    // Placement. World values go through the parents; each object keeps its
    // own, recomputed on the first read after it or an ancestor moved, so the
    // many reads of a frame (renderer, minimap, zones) cost nothing.
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 Position() const {
        RefreshWorld();
        return worldPosition_;
    }
    Quat Rotation() const {
        RefreshWorld();
        return worldRotation_;
    }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 Forward() const { return Rotation().Forward(); }
    Vec3 Up() const { return Rotation().Up(); }
    Vec3 Right() const { return Rotation().RightAxis(); }
    // Turns about its own axis by `degrees`.
    void RotateAboutOwnAxis(Vec3 localAxis, float degrees);
    // Turns so its forward axis points at `target`, keeping world up as up.
    void LookAt(Vec3 target);
    Vec3 TransformPoint(Vec3 local) const { return Position() + Rotation().Rotate(local); }
    // Goes up whenever the world placement may have changed (it or an
    // ancestor moved): one who read the placement at the same count would
    // read the same numbers again.
    uint64_t MoveCount() const { return moves_; }

    // Components. Add runs the creation step at once when the object is
    // active (outside a scene build).
    template <class T, class... Args>
    T* Add(Args&&... args) {
        auto c = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Components of this object and its descendants, in hierarchy order.
    template <class T>
    std::vector<T*> GetInHierarchy(bool includeHidden) {
        std::vector<T*> out;
        for (SceneObject* o : Hierarchy(includeHidden))
            for (auto& c : o->components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    Component* GetByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Kept alive across scene loads (root objects only).
    void SurviveSceneChanges() { survives_ = true; }
    bool SurvivesSceneChanges() const { return survives_; }
    bool Destroyed() const { return destroyed_; }

private:
    friend class Engine;
    friend class Physics;
    // Placement written back by the physics step: no teleport notice.
    void PlaceFromPhysics(Vec3 p, Quat q);
    SceneObject(Engine& engine, uint64_t id, std::string objectName);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActivity();
    void NotifyMoved();
    // Every local placement change ends here (code, re-parenting, physics).
    void MarkWorldStale();
    void RefreshWorld() const {
        if (worldStale_) ComputeWorld();
    }
    void ComputeWorld() const;

    Engine* engine_;
    uint64_t id_;
    bool shown_ = true;
    bool active_ = true;
    bool survives_ = false;
    bool destroyed_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    // World placement derived from the locals. A stale object's descendants
    // are all stale too, so marking stops at the first one already marked.
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable bool worldStale_ = true;
    uint64_t moves_ = 0;
};

}  // namespace engine
