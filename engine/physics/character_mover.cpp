// The character's mover: a capsule moved by collide-and-slide, stepping up onto low ledges and
// staying on walkable ground, with every collider it touched reported once per move.

#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_local.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace nm {

using namespace physics_local;

namespace {

// The controller keeps this much air between itself and what it touches, so that the next
// sweep does not start in contact.
constexpr float kContactGap = 0.005f;
constexpr int kSlidePasses = 4;
constexpr float kMinMove = 1e-5f;
// Grazing hits back off along the motion by at most kContactGap / kMinApproach.
constexpr float kMinApproach = 0.2f;
// Normals pointing further down than this are ceilings.
constexpr float kCeilingY = -0.1f;
// How far past a ledge's edge its top is probed.
constexpr float kEdgeProbe = 0.02f;

btVector3 horizontal(const btVector3& v) {
    return {v.x(), 0.f, v.z()};
}

} // namespace

ControllerId PhysicsWorld::add_controller(const ControllerDesc& desc) {
    auto controller = std::make_unique<Controller>();
    controller->id = impl_->next_id++;
    controller->is_controller = true;
    controller->user = desc.user;
    controller->kind = BodyKind::Kinematic;
    controller->desc = desc;
    controller->shapes.push_back(make_capsule(desc.radius, desc.height));
    impl_->make_body(*controller,
                     btTransform(btQuaternion::getIdentity(), to_bt(desc.position + desc.center)));
    // The capsule shoves what it walks into, but must not drag what it stands on: pushing is
    // the controller's own impulse rule, not friction.
    controller->body->setFriction(0.0f);
    controller->body->setRollingFriction(0.0f);
    impl_->enter(*controller);
    const ControllerId id = controller->id;
    impl_->controllers.emplace(id, std::move(controller));
    return id;
}

void PhysicsWorld::remove_controller(ControllerId id) {
    impl_->erase(impl_->controllers, id);
}

void PhysicsWorld::set_controller_enabled(ControllerId id, bool enabled) {
    impl_->set_enabled(impl_->controller(id), enabled);
}

void PhysicsWorld::set_controller_position(ControllerId id, glm::vec3 position) {
    Controller& c = impl_->controller(id);
    const btTransform pose(btQuaternion::getIdentity(), to_bt(position + c.desc.center));
    c.body->setWorldTransform(pose);
    c.body->setInterpolationWorldTransform(pose); // a teleport, not a velocity
    impl_->refresh_bounds(c);
}

glm::vec3 PhysicsWorld::controller_position(ControllerId id) const {
    const Controller& c = impl_->controller(id);
    return to_glm(c.body->getWorldTransform().getOrigin()) - c.desc.center;
}

void PhysicsWorld::set_controller_shape(ControllerId id, float radius, float height,
                                        glm::vec3 center) {
    Controller& c = impl_->controller(id);
    const glm::vec3 position = controller_position(id);
    if (c.enabled) {
        impl_->leave(c);
    }
    auto capsule = make_capsule(radius, height);
    c.body->setCollisionShape(capsule.get());
    c.shapes.clear();
    c.shapes.push_back(std::move(capsule));
    c.desc.radius = radius;
    c.desc.height = height;
    c.desc.center = center;
    if (c.enabled) {
        impl_->enter(c);
    }
    set_controller_position(id, position);
}

void PhysicsWorld::set_controller_limits(ControllerId id, float skin_width, float step_offset,
                                         float slope_limit) {
    Controller& c = impl_->controller(id);
    c.desc.skin_width = skin_width;
    c.desc.step_offset = step_offset;
    c.desc.slope_limit = slope_limit;
}

void PhysicsWorld::Impl::record(MoveLog& log, const Sweep& hit) const {
    if (log.hits == nullptr ||
        std::find(log.seen.begin(), log.seen.end(), hit.object) != log.seen.end()) {
        return;
    }
    log.seen.push_back(hit.object);
    const auto* object = static_cast<const Object*>(hit.object->getUserPointer());
    log.hits->push_back(ControllerHit{object->user, object->is_controller ? 0 : object->id,
                                      to_glm(hit.point), to_glm(hit.normal), log.direction,
                                      log.length});
}

// Collide-and-slide of the capsule centre: move to the first hit, keep the part of the motion
// along the surface, and repeat. Walkable ground absorbs downward motion so the controller does
// not creep down slopes; steeper surfaces are climbed no more than walls.
btVector3 PhysicsWorld::Impl::slide(const Controller& c, btVector3 position, btVector3 motion,
                                    MoveLog& log, unsigned& flags) const {
    const auto& capsule = static_cast<const btConvexShape&>(*c.root());
    const float ground_y = std::cos(glm::radians(c.desc.slope_limit));
    btVector3 planes[kSlidePasses];
    int plane_count = 0;
    for (int pass = 0; pass < kSlidePasses; ++pass) {
        const float length = motion.length();
        if (length < kMinMove) {
            break;
        }
        const Sweep hit = sweep(capsule, position, position + motion, c.body.get());
        if (!hit.hit) {
            position += motion;
            break;
        }
        const btVector3 direction = motion / length;
        const float approach = std::max(-direction.dot(hit.normal), kMinApproach);
        const float travel = std::max(0.f, hit.fraction * length - kContactGap / approach);
        position += direction * travel;
        record(log, hit);
        motion *= 1.f - travel / length;

        btVector3 plane = hit.normal;
        if (hit.normal.y() >= ground_y) {
            flags |= CollisionFlags::Below;
            motion.setY(std::max(motion.y(), 0.f));
        } else {
            flags |= hit.normal.y() < kCeilingY ? CollisionFlags::Above : CollisionFlags::Sides;
            const btVector3 along = motion - plane * motion.dot(plane);
            if (along.y() > 0.f && hit.normal.y() > 0.f && horizontal(plane).length2() > 0.f) {
                plane = horizontal(plane).normalized(); // too steep to climb: a wall
            }
        }
        motion -= plane * motion.dot(plane);
        for (int i = 0; i < plane_count; ++i) {
            if (motion.dot(planes[i]) >= -kMinMove) {
                continue;
            }
            // Sliding along this surface would push into an earlier one: follow their crease.
            btVector3 crease = plane.cross(planes[i]);
            if (crease.length2() < kMinMove * kMinMove) {
                motion.setZero();
                break;
            }
            crease.normalize();
            motion = crease * motion.dot(crease);
        }
        planes[plane_count++] = plane;
    }
    return position;
}

float PhysicsWorld::Impl::surface_normal_y(const btVector3& point, float reach) const {
    const btVector3 from = point + btVector3(0.f, reach, 0.f);
    const btVector3 to = point - btVector3(0.f, reach, 0.f);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    ray.m_collisionFilterGroup = kGroupQuery;
    ray.m_collisionFilterMask = kGroupStatic | kGroupKinematic | kGroupDynamic;
    world.rayTest(from, to, ray);
    return ray.hasHit() ? ray.m_hitNormalWorld.normalized().y() : -1.f;
}

// Up by step_offset, across, then down onto walkable ground. Taken only when it gets further
// than the plain slide that `end` holds.
bool PhysicsWorld::Impl::step_up(const Controller& c, const btVector3& start,
                                 const btVector3& motion, btVector3& end, MoveLog& log,
                                 unsigned& flags) const {
    const auto& capsule = static_cast<const btConvexShape&>(*c.root());
    const float rise = c.desc.step_offset;
    const btVector3 up(0.f, rise, 0.f);
    const Sweep ceiling = sweep(capsule, start, start + up, c.body.get());
    const float raised = ceiling.hit ? std::max(0.f, ceiling.fraction * rise - kContactGap) : rise;
    unsigned step_flags = CollisionFlags::None;
    btVector3 position =
        slide(c, start + btVector3(0.f, raised, 0.f), horizontal(motion), log, step_flags);
    if (horizontal(position - start).length() <= horizontal(end - start).length() + kMinMove) {
        return false;
    }
    const float drop = raised + std::max(0.f, -motion.y()) + kContactGap;
    const Sweep ground =
        sweep(capsule, position, position - btVector3(0.f, drop, 0.f), c.body.get());
    // Nothing to land on, or a ledge higher than the step: the plain slide stands.
    const float foot = start.y() - 0.5f * c.desc.height;
    if (!ground.hit || ground.point.y() > foot + rise + kContactGap) {
        return false;
    }
    // The rounded bottom lands on a ledge's edge with a steep normal while the capsule is still
    // mostly over the lower floor; the surface just past the edge tells a ledge from a slope.
    const float ground_y = std::cos(glm::radians(c.desc.slope_limit));
    if (ground.normal.y() < ground_y &&
        surface_normal_y(ground.point + horizontal(motion).normalized() * kEdgeProbe, rise) <
            ground_y) {
        return false;
    }
    position.setY(position.y() - std::max(0.f, ground.fraction * drop - kContactGap));
    record(log, ground);
    end = position;
    flags = step_flags | CollisionFlags::Below;
    return true;
}

unsigned PhysicsWorld::move(ControllerId id, glm::vec3 motion, std::vector<ControllerHit>* hits,
                            float dt) {
    Controller& c = impl_->controller(id);
    if (hits != nullptr) {
        hits->clear();
    }
    if (!c.enabled) {
        return CollisionFlags::None;
    }
    const float length = glm::length(motion);
    MoveLog log{hits, length > 0.f ? motion / length : glm::vec3(0.f), length, {}};
    const btVector3 start = c.body->getWorldTransform().getOrigin();
    const btVector3 bt_motion = to_bt(motion);
    unsigned flags = CollisionFlags::None;
    btVector3 end = impl_->slide(c, start, bt_motion, log, flags);

    const bool was_grounded = (c.flags & CollisionFlags::Below) != 0;
    if ((flags & CollisionFlags::Sides) != 0 && bt_motion.y() <= 0.f && c.desc.step_offset > 0.f &&
        horizontal(bt_motion).length() > kMinMove &&
        (was_grounded || (flags & CollisionFlags::Below) != 0)) {
        impl_->step_up(c, start, bt_motion, end, log, flags);
    }

    // Ground within the skin counts as touched and holds the controller down.
    if (bt_motion.y() <= 0.f && (flags & CollisionFlags::Below) == 0) {
        const auto& capsule = static_cast<const btConvexShape&>(*c.root());
        const float reach = std::max(c.desc.skin_width, 0.f) + kContactGap;
        const Sweep ground =
            impl_->sweep(capsule, end, end - btVector3(0.f, reach, 0.f), c.body.get());
        if (ground.hit && ground.normal.y() >= std::cos(glm::radians(c.desc.slope_limit))) {
            end.setY(end.y() - std::max(0.f, ground.fraction * reach - kContactGap));
            flags |= CollisionFlags::Below;
        }
    }

    c.body->getWorldTransform().setOrigin(end);
    impl_->world.updateSingleAabb(c.body.get());
    c.velocity = dt > 0.f ? to_glm(end - start) / dt : glm::vec3(0.f);
    c.flags = flags;
    return flags;
}

bool PhysicsWorld::is_grounded(ControllerId id) const {
    return (impl_->controller(id).flags & CollisionFlags::Below) != 0;
}

glm::vec3 PhysicsWorld::controller_velocity(ControllerId id) const {
    return impl_->controller(id).velocity;
}

} // namespace nm
