#include "app/DriveReplay.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "content/DataFolder.h"
#include "content/GameData.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/persistence.h"
#include "engine/scene_object.h"
#include "engine/store.h"
#include "game/driving/GameEndController.h"
#include "game/driving/GameplayController.h"
#include "kits/replay/GhostTruck.h"
#include "kits/vehicle/TruckController.h"

#ifndef TRUCK_VERSION
#define TRUCK_VERSION "dev"
#endif

namespace app {

namespace {

// What the driving scene reads from the store when it starts.
const std::vector<std::string> kDriveKeys = {"CurrentMode",     "CurrentLevel",   "CurrentPlayer",
                                             "CurrentControls", "CurrentWeather", "Location1",
                                             "Location2"};

const char* ResultName(kits::DriveResult r) {
    switch (r) {
        case kits::DriveResult::Completed:
            return "completed";
        case kits::DriveResult::Failed:
            return "failed";
        case kits::DriveResult::Driving:
            break;
    }
    return "unfinished";
}

bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

}  // namespace

uint64_t GameBuildId() {
    uint64_t h = kits::Fnv1a("truckgame " TRUCK_VERSION);
    for (const char* name : {"levels.json", "places.json", "trucks.json", "world.json"}) {
        std::ifstream in(content::DataFolder() / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        h = kits::Fnv1a(name, h);
        h = kits::Fnv1a(bytes.str(), h);
    }
    return h;
}

// The scene's own controller, through the game's cached look-up.
kits::DriveResult ProbeDrive(engine::Engine&) {
    GameEndController* end = GameEndController::Instance();
    if (!end) return kits::DriveResult::Driving;
    // The drive is won when the complete sequence begins, not when its panel shows.
    if (end->Completing()) return kits::DriveResult::Completed;
    if (Shown(end->levelFailPanel)) return kits::DriveResult::Failed;
    return kits::DriveResult::Driving;
}

std::string DriveSummary(const kits::TapeHeader& header, kits::DriveResult result, double seconds) {
    auto stored = [&](std::string_view key, int fallback) {
        for (const auto& [k, v] : header.ints)
            if (k == key) return v;
        return fallback;
    };
    const int mode = stored("CurrentMode", 0);
    char line[256];
    engine::Vec3 p;
    float speed = 0;
    if (kits::TruckController* t = kits::TruckController::ActivePlayerVehicle()) {
        p = t->Object().Position();
        speed = t->Speed();
    }
    std::snprintf(line, sizeof line,
                  "drive: %s %d %s at %.2f s, truck at (%.4f, %.4f, %.4f), %.4f km/h",
                  mode == 0 ? "level" : "location drive from place",
                  mode == 0 ? stored("CurrentLevel", 0) + 1 : stored("Location1", 0),
                  ResultName(result), seconds, static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z), static_cast<double>(speed));
    return line;
}

std::optional<kits::DriveTape> ReadTape(const std::filesystem::path& file, uint64_t buildId,
                                        std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "replay " + file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    kits::DriveTape tape;
    const kits::TapeError e = kits::DecodeTape(bytes.str(), buildId, tape);
    if (e != kits::TapeError::None) {
        error = "replay " + file.string() + ": " + kits::TapeErrorText(e);
        return std::nullopt;
    }
    return tape;
}

bool WriteTape(const std::filesystem::path& file, const kits::DriveTape& tape) {
    const std::string bytes = kits::EncodeTape(tape);
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            engine::Log("cannot write the replay " + part.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        engine::Log("cannot write the replay " + file.string() + ": " + ec.message());
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

DriveRecording::DriveRecording(engine::Engine& engine, RecordingOptions options, std::ostream& out)
    : engine_(engine),
      options_(std::move(options)),
      out_(out),
      recorder_(
          engine,
          [&] {
              kits::TapeHeader h;
              h.buildId = buildId_;
              h.seed = options_.seed;
              h.platform = options_.platform;
              return h;
          }(),
          kDriveKeys,
          [this](engine::Engine& e) {
              if (auto* hud = e.FindComponent<GameplayController>())
                  if (Shown(hud->timerObject)) timed_ = true;
              return ProbeDrive(e);
          }) {
    recorder_.onDriveEnd = [this](const kits::DriveTape& tape) { DriveEnded(tape); };
    kits::GhostSettings::Instance().folder = options_.bestRunFolder;
    kits::GhostSettings::Instance().buildId = buildId_;
}

void DriveRecording::DriveEnded(const kits::DriveTape& tape) {
    if (!options_.recordFile.empty()) {
        const auto seconds = static_cast<double>(tape.finishSeconds);
        out_ << DriveSummary(tape.header, tape.result, seconds) << "\n";
        if (WriteTape(options_.recordFile, tape)) {
            const size_t bytes = kits::EncodeTape(tape).size();
            char line[200];
            std::snprintf(line, sizeof line, "record: %zu frames in %zu bytes (%.2f a frame)",
                          tape.frames.size(), bytes,
                          tape.frames.empty() ? 0.0
                                              : static_cast<double>(bytes) /
                                                    static_cast<double>(tape.frames.size()));
            out_ << line << " to " << options_.recordFile << "\n";
        } else {
            out_ << "record: cannot write " << options_.recordFile << "\n";
        }
    }
    KeepIfBest(tape);
    timed_ = false;
}

void DriveRecording::KeepIfBest(const kits::DriveTape& tape) {
    if (options_.bestRunFolder.empty() || tape.result != kits::DriveResult::Completed) return;
    for (const auto& [k, v] : tape.header.ints)
        if (k == "CurrentMode" && v != 0) return;
    int level = 0;
    for (const auto& [k, v] : tape.header.ints)
        if (k == "CurrentLevel") level = v;
    const content::GameData* data = content::SharedGameData();
    const bool race = data && level >= 0 && level < static_cast<int>(data->levels.size()) &&
                      data->levels[static_cast<size_t>(level)].opponent.present;
    if (!timed_ && !race) return;
    const std::filesystem::path file = kits::BestRunFile(options_.bestRunFolder, level);
    std::string error;
    if (auto best = ReadTape(file, tape.header.buildId, error))
        if (best->result == kits::DriveResult::Completed &&
            best->finishSeconds <= tape.finishSeconds)
            return;
    if (WriteTape(file, tape)) {
        engine::Log("best run of level " + std::to_string(level + 1) + " kept in " + file.string());
        // It lives beside the progress file: in the browser it goes out with it.
        engine::PersistAfterWrite();
    }
}

}  // namespace app
