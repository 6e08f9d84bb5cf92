// The shipped trucks on flat ground, alone and pulling a laden tanker,
// against the figures of docs/truck-figures.md: the 90 km/h limiter, pulling
// away, service braking from 80 km/h, and the automatic box changing up in
// order under full throttle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/DataFolder.h"
#include "content/GameData.h"
#include "tests/kits/driving_world.h"

namespace {

using kits_test::kMps;

const std::vector<content::TruckEntry>& ShippedTrucks() {
    static const std::vector<content::TruckEntry> trucks = [] {
        std::string error;
        auto data = content::LoadGameData(content::DataFolder(), &error);
        return data ? data->trucks : std::vector<content::TruckEntry>{};
    }();
    return trucks;
}

struct Case {
    int truck;
    bool laden;
    // 0 to 60 km/h at full throttle, seconds.
    float fromSeconds, toSeconds;
};

std::string Name(const testing::TestParamInfo<Case>& info) {
    const auto& trucks = ShippedTrucks();
    std::string name = info.param.truck < static_cast<int>(trucks.size())
                           ? trucks[static_cast<size_t>(info.param.truck)].name
                           : "Truck" + std::to_string(info.param.truck);
    return name + (info.param.laden ? "Laden" : "Alone");
}

struct TruckFigures : kits_test::DrivingWorld, testing::WithParamInterface<Case> {
    kits::TruckController* truck = nullptr;
    kits::Trailer* trailer = nullptr;

    void SetUp() override {
        const auto& trucks = ShippedTrucks();
        ASSERT_LT(GetParam().truck, static_cast<int>(trucks.size()));
        truck = Truck({}, 0, trucks[static_cast<size_t>(GetParam().truck)].spec);
        engine.RunGameSeconds(1);
        if (GetParam().laden) {
            kits::TrailerSpec tanker;
            tanker.kind = kits::TrailerSpec::Kind::Tanker;
            kits::TrailerSpec flat;
            float kingpinZ = flat.deckSize.z * 0.5f - flat.kingpinFromFront;
            engine::Vec3 fifth = truck->Object().TransformPoint(truck->spec.fifthWheel);
            trailer = TrailerAt({fifth.x, 0, fifth.z - 1.0f - kingpinZ}, 0, tanker);
            engine.RunGameSeconds(0.5);
            ASSERT_TRUE(BackOnto(*truck, *trailer));
            engine.RunGameSeconds(1);
        }
    }

    float Kmh() const { return truck->ForwardSpeed(); }
};

TEST_P(TruckFigures, PullsAwayChangesUpInOrderAndKeepsToTheLimiter) {
    const Case c = GetParam();
    truck->input = {};
    truck->input.throttle = 1;
    float t = 0, to60 = -1, to80 = -1, top = 0;
    int gear = truck->CurrentGear(), shifts = 0;
    EXPECT_EQ(gear, 1) << "standing in first";
    // 70 s at the limiter stays on the test ground.
    while (t < 70) {
        engine.Frame();
        t += static_cast<float>(engine.FrameTime());
        if (to60 < 0 && Kmh() >= 60) to60 = t;
        if (to80 < 0 && Kmh() >= 80) to80 = t;
        top = std::max(top, Kmh());
        int now = truck->CurrentGear();
        EXPECT_GE(now, gear) << "at " << t << " s, " << Kmh() << " km/h";
        if (now != gear) ++shifts;
        gear = now;
    }
    // The figures measured, in the test report (docs/truck-figures.md quotes them).
    RecordProperty("ZeroTo60Seconds", std::to_string(to60));
    RecordProperty("ZeroTo80Seconds", std::to_string(to80));
    RecordProperty("TopKmh", std::to_string(top));
    EXPECT_EQ(shifts, gear - 1) << "one step at a time";
    EXPECT_GE(to60, c.fromSeconds);
    EXPECT_LE(to60, c.toSeconds);
    EXPECT_LE(top, 90.5f) << "the limiter";
    EXPECT_GE(top, 85.0f);
    EXPECT_GE(gear, 11) << "a weak engine with a load holds eleventh";
}

TEST_P(TruckFigures, ServiceBrakesStopFrom80Within5To7MetresPerSecondSquared) {
    truck->input = {};
    truck->input.throttle = 1;
    ASSERT_TRUE(RunUntil(120, [&] { return Kmh() >= 80; }));
    truck->input = {};
    truck->input.brake = 1;
    const float v0 = Kmh() * kMps;
    const engine::Vec3 from = truck->Object().Position();
    float t = 0;
    ASSERT_TRUE(RunUntil(30, [&] {
        t += static_cast<float>(engine.FrameTime());
        return Kmh() < 0.5f;
    }));
    const float metres = engine::Distance(from, truck->Object().Position());
    const float mean = v0 * v0 / (2 * metres);
    RecordProperty("StopMetres", std::to_string(metres));
    RecordProperty("MeanDeceleration", std::to_string(mean));
    EXPECT_GE(mean, 5.0f);
    EXPECT_LE(mean, 7.0f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TruckFigures,
                         testing::Values(Case{0, false, 4, 20}, Case{1, false, 4, 20},
                                         Case{2, false, 4, 20}, Case{3, false, 4, 20},
                                         Case{0, true, 10, 45}, Case{1, true, 10, 45},
                                         Case{2, true, 10, 45}, Case{3, true, 10, 45}),
                         Name);

}  // namespace
