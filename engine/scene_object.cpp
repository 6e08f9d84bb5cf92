#include "engine/scene_object.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, uint64_t id, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), id_(id) {}

SceneObject::~SceneObject() = default;

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    engine_->Register(*raw);
}

void SceneObject::SetShown(bool shown) {
    if (shown_ == shown || destroyed_) return;
    shown_ = shown;
    RefreshActivity();
}

// Recomputes the cached activity of this subtree and tells the components
// whose activity changed, in hierarchy order.
void SceneObject::RefreshActivity() {
    std::vector<SceneObject*> changed;
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        bool active = o->shown_ && !o->destroyed_ && (!o->parent_ || o->parent_->active_);
        if (active == o->active_ && o != this) continue;  // subtree below is unchanged
        o->active_ = active;
        changed.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    if (engine_->Building()) return;  // the build's end tells everyone at once
    for (SceneObject* o : changed) {
        // Index loop: a handler may add components to its own object.
        for (size_t i = 0; i < o->components_.size(); ++i)
            engine_->SyncComponent(*o->components_[i]);
    }
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    Vec3 wp = Position();
    Quat wr = Rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    SetPositionAndRotation(wp, wr);
    RefreshActivity();
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : cur->children_)
            if (!c->destroyed_ && c->name == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
    std::string p = name;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

std::vector<SceneObject*> SceneObject::Hierarchy(bool includeHidden) {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed_ || (!includeHidden && !o->active_)) continue;
        out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkWorldStale();
    NotifyMoved();
}
void SceneObject::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkWorldStale();
    NotifyMoved();
}

void SceneObject::MarkWorldStale() {
    // Already stale: nobody has read the placement since it last went
    // stale, so the count of that already tells them.
    if (worldStale_) return;
    worldStale_ = true;
    ++moves_;
    for (SceneObject* c : children_) c->MarkWorldStale();
}

// The same sums as walking the parents on every read, so a cached value is
// the very number the walk would give.
void SceneObject::ComputeWorld() const {
    if (parent_) {
        parent_->RefreshWorld();
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_.Rotate(localPosition_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
    }
    worldStale_ = false;
}

void SceneObject::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->Rotation().Inverse().Rotate(p - parent_->Position()) : p;
    MarkWorldStale();
    NotifyMoved();
}
void SceneObject::SetRotation(Quat q) {
    q = q.Normalized();
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q;
    MarkWorldStale();
    NotifyMoved();
}
void SceneObject::SetPositionAndRotation(Vec3 p, Quat q) {
    q = q.Normalized();
    localPosition_ = parent_ ? parent_->Rotation().Inverse().Rotate(p - parent_->Position()) : p;
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q;
    MarkWorldStale();
    NotifyMoved();
}

void SceneObject::PlaceFromPhysics(Vec3 p, Quat q) {
    q = q.Normalized();
    localPosition_ = parent_ ? parent_->Rotation().Inverse().Rotate(p - parent_->Position()) : p;
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q;
    MarkWorldStale();
}

void SceneObject::RotateAboutOwnAxis(Vec3 localAxis, float degrees) {
    SetLocalRotation(localRotation_ * Quat::AxisAngle(localAxis, degrees));
}

void SceneObject::LookAt(Vec3 target) {
    Vec3 d = target - Position();
    if (d.Length() < 1e-6f) return;
    SetRotation(Quat::LookRotation(d, Vec3::Up()));
}

// In the order of Hierarchy(true), without making its list: the traffic
// moves dozens of cars by code every frame.
void SceneObject::NotifyMoved() {
    if (destroyed_) return;
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnMovedByCode();
    for (SceneObject* c : children_) c->NotifyMoved();
}

Component* SceneObject::GetByTypeName(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace engine
