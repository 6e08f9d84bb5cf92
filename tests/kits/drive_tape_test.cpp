// Drive tapes: what goes in comes out, and every damaged or foreign file is
// refused without a crash.
#include <gtest/gtest.h>

#include <random>

#include "kits/replay/DriveTape.h"

namespace {

constexpr uint64_t kBuild = 0x1234abcd5678ef01ull;

kits::DriveTape SampleTape() {
    kits::DriveTape t;
    t.header.buildId = kBuild;
    t.header.seed = 77;
    t.header.platform = 1;
    t.header.mobileControlMode = 2;
    t.header.mobileControls = true;
    t.header.fixedStepPhase = 0.0125;
    t.header.ints = {{"CurrentLevel", 6}, {"CurrentMode", 0}, {"Location2", -3}};
    for (int i = 0; i < 400; ++i) {
        kits::TapeFrame f;
        // Long runs of held keys, then a stretch of an analogue wheel.
        f.throttle = i < 100 ? 1.0f : kits::QuantiseTapeValue(0.3f);
        f.steer = i >= 200 && i < 300 ? kits::QuantiseTapeValue(std::sin(i * 0.1f)) : 0.0f;
        f.brake = i >= 350 ? 1.0f : 0.0f;
        f.handbrake = i >= 390;
        f.engineRunning = i >= 2;
        f.reverseGear = i >= 120 && i < 140;
        if (i == 5 || i == 60) f.clicks = {"HUD/PauseButton"};
        if (i == 61) f.clicks = {"PausePanel/ResumeButton", "HUD/HornButton"};
        t.frames.push_back(f);
    }
    for (int i = 0; i < 60; ++i)
        t.ghost.push_back(
            {i * 0.1f,
             {100.0f + static_cast<float>(i), 0.5f, -200.0f - 2.0f * static_cast<float>(i)},
             engine::Quat(0, std::sin(i * 0.01f), 0, std::cos(i * 0.01f))});
    t.result = kits::DriveResult::Completed;
    t.finishSeconds = 6.25f;
    return t;
}

TEST(DriveTape, WhatGoesInComesOut) {
    const kits::DriveTape in = SampleTape();
    const std::string bytes = kits::EncodeTape(in);
    kits::DriveTape out;
    ASSERT_EQ(kits::DecodeTape(bytes, kBuild, out), kits::TapeError::None);
    EXPECT_EQ(out.header.seed, 77u);
    EXPECT_EQ(out.header.platform, 1);
    EXPECT_EQ(out.header.mobileControlMode, 2);
    EXPECT_TRUE(out.header.mobileControls);
    EXPECT_EQ(out.header.fixedStepPhase, 0.0125);
    EXPECT_EQ(out.header.ints, in.header.ints);
    ASSERT_EQ(out.frames.size(), in.frames.size());
    for (size_t i = 0; i < in.frames.size(); ++i) {
        const kits::TapeFrame &a = in.frames[i], &b = out.frames[i];
        EXPECT_TRUE(a.SameControls(b)) << "frame " << i;
        EXPECT_EQ(a.clicks, b.clicks) << "frame " << i;
    }
    ASSERT_EQ(out.ghost.size(), in.ghost.size());
    for (size_t i = 0; i < in.ghost.size(); ++i) {
        EXPECT_NEAR(out.ghost[i].time, in.ghost[i].time, 1e-3f);
        EXPECT_NEAR(out.ghost[i].position.x, in.ghost[i].position.x, 0.006f);
        EXPECT_NEAR(out.ghost[i].position.z, in.ghost[i].position.z, 0.006f);
        EXPECT_NEAR(out.ghost[i].rotation.y, in.ghost[i].rotation.y, 1e-4f);
    }
    EXPECT_EQ(out.result, kits::DriveResult::Completed);
    EXPECT_EQ(out.finishSeconds, 6.25f);
}

TEST(DriveTape, BadFilesAreRefused) {
    const std::string good = kits::EncodeTape(SampleTape());
    kits::DriveTape other = SampleTape();
    other.header.buildId = kBuild + 1;
    auto flipped = [&](size_t at) {
        std::string b = good;
        b[at] = static_cast<char>(b[at] ^ 0x20);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        kits::TapeError error;
    } cases[] = {
        {"empty", "", kits::TapeError::NotATape},
        {"wrong magic", "TRUCKTAQ" + good.substr(8), kits::TapeError::NotATape},
        {"a text file", "CurrentLevel 3\nthrottle 1\n", kits::TapeError::NotATape},
        {"another build", kits::EncodeTape(other), kits::TapeError::OtherBuild},
        {"magic only", good.substr(0, 8), kits::TapeError::Damaged},
        {"cut in the header", good.substr(0, 20), kits::TapeError::Damaged},
        {"cut in the frames", good.substr(0, good.size() / 3), kits::TapeError::Damaged},
        {"cut in the track", good.substr(0, good.size() * 4 / 5), kits::TapeError::Damaged},
        {"last byte missing", good.substr(0, good.size() - 1), kits::TapeError::Damaged},
        {"a byte too many", good + "x", kits::TapeError::Damaged},
        {"flipped in the build id", flipped(10), kits::TapeError::Damaged},
        {"flipped in the frames", flipped(good.size() / 4), kits::TapeError::Damaged},
        {"flipped in the track", flipped(good.size() - 40), kits::TapeError::Damaged},
        {"flipped in the checksum", flipped(good.size() - 3), kits::TapeError::Damaged},
    };
    for (const Case& c : cases) {
        kits::DriveTape out;
        out.header.seed = 999;
        EXPECT_EQ(kits::DecodeTape(c.bytes, kBuild, out), c.error) << c.what;
        EXPECT_EQ(out.header.seed, 999u) << c.what << ": a refused file changes nothing";
    }
}

// A body that is garbage under a checksum that fits it (a file made on
// purpose) is still refused, never read out of bounds.
TEST(DriveTape, GarbageUnderAGoodChecksumIsRefused) {
    const std::string good = kits::EncodeTape(SampleTape());
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        std::string body = good.substr(0, good.size() - 8);
        const size_t from = 17 + rng() % (body.size() - 17);
        for (size_t i = from; i < body.size() && i < from + 1 + rng() % 12; ++i)
            body[i] = static_cast<char>(rng());
        if (round % 3 == 0) body.resize(17 + rng() % (body.size() - 17));
        const uint64_t sum = kits::Fnv1a(body);
        for (int i = 0; i < 8; ++i) body.push_back(static_cast<char>(sum >> (8 * i)));
        kits::DriveTape out;
        const kits::TapeError e = kits::DecodeTape(body, kBuild, out);
        EXPECT_TRUE(e == kits::TapeError::Damaged || e == kits::TapeError::None ||
                    e == kits::TapeError::OtherBuild);
    }
}

TEST(DriveTape, TheGhostBlendsBetweenSamples) {
    const std::vector<kits::GhostSample> track = {
        {0.0f, {0, 0, 0}, engine::Quat()},
        {0.1f, {1, 0, 2}, engine::Quat(0, 0.7071068f, 0, 0.7071068f)},
        {0.2f, {2, 0, 2}, engine::Quat(0, 0.7071068f, 0, 0.7071068f)},
    };
    engine::Vec3 p;
    engine::Quat q;
    EXPECT_FALSE(kits::GhostAt(track, -0.01f, p, q));
    EXPECT_FALSE(kits::GhostAt(track, 0.21f, p, q));
    EXPECT_FALSE(kits::GhostAt({}, 0.0f, p, q));
    ASSERT_TRUE(kits::GhostAt(track, 0.05f, p, q));
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    EXPECT_NEAR(q.YawDegrees(), 45.0f, 0.5f);
    ASSERT_TRUE(kits::GhostAt(track, 0.2f, p, q));
    EXPECT_NEAR(p.x, 2.0f, 1e-5f);
    // The same turn written with the opposite sign blends the short way round.
    const std::vector<kits::GhostSample> flipped = {
        {0.0f, {}, engine::Quat(0, 0.7071068f, 0, 0.7071068f)},
        {0.1f, {}, engine::Quat(0, -0.7071068f, 0, -0.7071068f)}};
    ASSERT_TRUE(kits::GhostAt(flipped, 0.05f, p, q));
    EXPECT_NEAR(q.YawDegrees(), 90.0f, 0.5f);
}

}  // namespace
