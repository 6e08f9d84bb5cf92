// kits/replay: drives kept as their inputs. Frames are a fixed 1/60 s and the
// world is seeded, so what the drive started from (the stored choices, the
// seed, the controls) and what the player did in every frame (pedals, wheel,
// key, gear lever, button taps) replay it exactly. A tape also keeps the
// truck's track at a low rate, for a ghost that needs no physics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace kits {

// Pedal and wheel positions are kept in steps of 1/4096: the recording run
// drives with the rounded values too, so both runs see the same numbers.
constexpr float kTapeQuantum = 1.0f / 4096.0f;
float QuantiseTapeValue(float v);

struct TapeHeader {
    uint64_t buildId = 0;  // the game's version and data files; another build's tape is refused
    uint32_t seed = 1;
    int32_t platform = 0;
    int32_t mobileControlMode = 0;
    bool mobileControls = false;
    // Game time the first fixed step of the drive was already owed.
    double fixedStepPhase = 0;
    // The stored values the drive reads when it starts (mode, level, places,
    // truck, weather, controls), name and value.
    std::vector<std::pair<std::string, int32_t>> ints;
};

// What the player held and did at the start of one frame.
struct TapeFrame {
    float throttle = 0, brake = 0, steer = 0;
    bool handbrake = false;
    bool engineRunning = false;
    bool reverseGear = false;
    std::vector<std::string> clicks;  // paths of the buttons tapped since the last frame
    bool SameControls(const TapeFrame& o) const {
        return throttle == o.throttle && brake == o.brake && steer == o.steer &&
               handbrake == o.handbrake && engineRunning == o.engineRunning &&
               reverseGear == o.reverseGear;
    }
};

// Where the truck was, `time` game seconds into the drive.
struct GhostSample {
    float time = 0;
    engine::Vec3 position;
    engine::Quat rotation;
};
constexpr float kGhostInterval = 0.1f;
// Two hours of frames: a longer stay in one drive is not recorded further
// (and a file claiming more is refused).
constexpr size_t kMaxTapeFrames = 60u * 3600u * 2u;

enum class DriveResult { Driving = 0, Completed = 1, Failed = 2 };

struct DriveTape {
    TapeHeader header;
    std::vector<TapeFrame> frames;
    std::vector<GhostSample> ghost;
    DriveResult result = DriveResult::Driving;
    float finishSeconds = 0;  // game seconds from the start to the result
};

enum class TapeError { None, NotATape, OtherBuild, Damaged };
// One line for each way a file can be refused.
const char* TapeErrorText(TapeError e);

std::string EncodeTape(const DriveTape& tape);
// Refuses a file of another build (`buildId`), and any damage or cut: the
// whole file is checksummed. `out` is only written when the tape is good.
TapeError DecodeTape(std::string_view bytes, uint64_t buildId, DriveTape& out);

// The ghost's placement `time` seconds into the drive, between the samples
// around it; false before the first or after the last.
bool GhostAt(const std::vector<GhostSample>& track, float time, engine::Vec3& position,
             engine::Quat& rotation);

// FNV-1a, 64 bits: the tapes' checksum and build id.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull);

}  // namespace kits
