// A flat test ground with trucks and trailers built as the content builds them.
#pragma once

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TruckController.h"
#include "kits/vehicle/TruckFactory.h"

namespace kits_test {

inline constexpr float kMps = 1.0f / 3.6f;  // km/h to m/s

// Heading about y in degrees, turned into (-180, 180].
inline float YawDelta(float from, float to) {
    float d = to - from;
    while (d > 180) d -= 360;
    while (d <= -180) d += 360;
    return d;
}

struct DrivingWorld : ::testing::Test {
    engine::Engine engine;

    DrivingWorld() {
        engine::Engine::BuildScope build(engine);
        // One box for the whole ground: the wheels must find it however big it is.
        engine::SceneObject* ground = engine.CreateObject("Ground");
        ground->Add<engine::BoxCollider>()->size = {4000, 1, 4000};
        ground->SetPosition({0, -0.5f, 0});
    }
    ~DrivingWorld() override {
        kits::TruckController::SetActivePlayerVehicle(nullptr);
        kits::VehicleSettings::Instance() = {};
    }

    kits::TruckController* Truck(engine::Vec3 at = {}, float yawDegrees = 0,
                                 kits::TruckSpec spec = {}) {
        engine::SceneObject* o = nullptr;
        {
            engine::Engine::BuildScope build(engine);
            o = kits::BuildTruckBody(engine, spec, "Truck");
            o->SetPositionAndRotation(at, engine::Quat::AxisAngle(engine::Vec3::Up(), yawDegrees));
        }
        return o->Get<kits::TruckController>();
    }

    kits::Trailer* TrailerAt(engine::Vec3 at, float yawDegrees = 0, kits::TrailerSpec spec = {}) {
        engine::SceneObject* o = nullptr;
        {
            engine::Engine::BuildScope build(engine);
            o = kits::BuildTrailerBody(engine, spec, "Trailer");
            o->SetPositionAndRotation(at, engine::Quat::AxisAngle(engine::Vec3::Up(), yawDegrees));
        }
        return o->Get<kits::Trailer>();
    }

    // A trailer parked behind a truck facing +z, its kingpin `gap` metres behind the fifth wheel.
    kits::Trailer* TrailerBehind(kits::TruckController& truck, float gap) {
        kits::TrailerSpec spec;
        float kingpinZ = spec.deckSize.z * 0.5f - spec.kingpinFromFront;
        engine::Vec3 fifth = truck.Object().TransformPoint(truck.spec.fifthWheel);
        return TrailerAt({fifth.x, 0, fifth.z - gap - kingpinZ});
    }

    // Runs frames until `done` holds or `seconds` of game time have passed.
    template <class Pred>
    bool RunUntil(double seconds, Pred done) {
        int frames = static_cast<int>(seconds / engine.FrameTime() + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine.Frame();
        }
        return done();
    }

    // Backs the truck under the trailer until they couple, then stops it.
    bool BackOnto(kits::TruckController& truck, kits::Trailer& trailer) {
        truck.reverseGear = true;
        truck.input = {};
        truck.input.throttle = 0.4f;
        bool coupled = RunUntil(10, [&] { return trailer.Attached(); });
        truck.input = {};
        truck.input.brake = 1;
        engine.RunGameSeconds(1.5);  // the kingpin is drawn onto the fifth wheel
        truck.input = {};
        truck.reverseGear = false;
        return coupled;
    }

    static float Gap(const kits::TruckController& truck, const kits::Trailer& trailer) {
        return engine::Distance(truck.Object().TransformPoint(truck.spec.fifthWheel),
                                trailer.KingpinPosition());
    }
};

}  // namespace kits_test
