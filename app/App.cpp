#include "app/App.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "adsdk/adsdk.h"
#include "app/Autoplay.h"
#include "app/Console.h"
#include "app/ConsoleCommands.h"
#include "app/DriveReplay.h"
#include "app/WindowedGame.h"
#include "content/AdsSetup.h"
#include "content/DataFolder.h"
#include "content/GameData.h"
#include "content/MenuScene.h"
#include "content/Scenes.h"
#include "engine/data_folder.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/sqlite_store.h"
#include "engine/store.h"
#include "kits/replay/GhostTruck.h"
#include "kits/replay/ReplayOffer.h"

namespace app {

namespace {

// Every number on the command line is read as the console reads one: a plain
// decimal, inside its range. The parser's own conversion would take "nan",
// "inf" or "1e3" and let a nan slip past a range check (nan compares false
// both ways), so each option checks its text first and hands on a clean one.
CLI::Validator PlainNumber(double lo, double hi, bool whole) {
    return CLI::Validator(
        [lo, hi, whole](std::string& text) {
            double v = 0;
            if (!engine::ParseDecimal(text, v) || v < lo || v > hi ||
                (whole && v != std::floor(v))) {
                std::ostringstream why;
                why << "not a plain " << (whole ? "whole number" : "decimal") << " from " << lo
                    << " to " << hi << ": " << text;
                return why.str();
            }
            // Written back plainly so the parser's conversion cannot read it otherwise.
            std::ostringstream clean;
            clean.precision(17);
            clean << v;
            text = clean.str();
            return std::string();
        },
        whole ? "INT" : "NUMBER");
}

// WIDTHxHEIGHT, each a plain whole number of pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!engine::ParseInt32(std::string_view(text).substr(0, x), w) ||
        !engine::ParseInt32(std::string_view(text).substr(x + 1), h))
        return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

int Main(int argc, char** argv) {
    CLI::App cli{"truckgame: a heavy-truck driving game. Runs headless; a console drives it."};
    std::string dataDir;
    std::string contentDir;
    std::string script;
    std::string scene = content::kSplashScene;
    std::string platformName = "linux";
    uint32_t seed = 1;
    double seconds = 10.0;
    bool verbose = false;
    bool memoryStore = false;
    std::string adsConfig = content::DefaultAdsConfigUrl();
    std::string adsSettings;
    double adsTimeout = 4.0;
    cli.add_option("--data-dir", dataDir,
                   "Folder of the player's progress (default: $XDG_DATA_HOME/truckgame)");
    cli.add_option(
           "--content-dir", contentDir,
           "Folder of the game's data files (levels, places, trucks, world); default: "
           "$TRUCK_CONTENT_DIR, else the installed ones, else the copy the game was built with")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--seed", seed, "Seed of the game's random numbers")
        ->capture_default_str()
        ->check(PlainNumber(0, 4294967295.0, true));
    cli.add_option("--script", script, "Console script to run; '-' reads standard input");
    cli.add_option("--seconds", seconds, "Without a script: how many seconds of game time to run")
        ->capture_default_str()
        // The console's reading of a duration, so both accept the same spellings.
        ->check(CLI::Validator(
            [](std::string& text) {
                double v = 0;
                return ParseDuration(text, v) ? std::string()
                                              : "not a plain decimal from 0 to 1000000: " + text;
            },
            "SECONDS"));
    cli.add_option("--scene", scene, "Scene to start in")->capture_default_str();
    cli.add_option("--platform", platformName, "Platform to behave as (linux, android, ...)")
        ->capture_default_str();
    cli.add_flag("--memory-store", memoryStore,
                 "Keep progress in memory only (nothing is written)");
    cli.add_flag("-v,--verbose", verbose, "Echo the debug log to standard error");
    std::vector<std::string> autoplay;
    cli.add_option("--autoplay", autoplay,
                   "The autopilot plays: 'career' (every level in turn) or 'location A B'")
        ->expected(1, 3)
        ->excludes("--script");
    cli.add_option("--ads-config", adsConfig,
                   "Address of the ad configuration document (http, https or file)")
        ->capture_default_str();
    cli.add_option("--ads-settings", adsSettings,
                   "JSON file of the simulated ad networks' settings (docs/ads.md)");
    cli.add_option("--ads-timeout", adsTimeout,
                   "Seconds the configuration fetch may take before the game goes on without it")
        ->capture_default_str()
        ->check(PlainNumber(0.1, 60.0, false));
    std::string recordFile;
    std::string replayFile;
    cli.add_option("--record", recordFile,
                   "Write the drive's input, frame by frame, to FILE (the last drive of the run)");
    cli.add_option("--replay", replayFile,
                   "Play back a drive recorded with --record (progress is left alone)")
        ->excludes("--script")
        ->excludes("--record");
    bool headless = false;
    std::string screenshot;
    int benchFrames = 0;
    bool noVsync = false;
    std::string size = "1280x720";
    cli.add_flag("--headless", headless, "Run without a window even when a display is there");
    cli.add_option("--screenshot", screenshot,
                   "In a window: write a PNG of it after the script or the seconds");
    cli.add_option("--bench-frames", benchFrames,
                   "In a window: after the script, time this many drawn frames")
        ->check(PlainNumber(0, 1000000, true));
    cli.add_flag("--no-vsync", noVsync, "Draw as fast as possible (tests, benchmarks)");
    int drawEvery = 1;
    cli.add_option("--draw-every", drawEvery,
                   "In a window: a script line that advances time draws every Nth frame")
        ->check(PlainNumber(1, 100000, true));
    cli.add_option("--size", size, "Window size, WIDTHxHEIGHT")->capture_default_str();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version print and succeed; every other parse error is
        // a bad option, and scripts that call the game rely on status 2 for it.
        const int printed = cli.exit(e);
        return printed == 0 ? 0 : 2;
    }

    window::WindowOptions windowOptions;
    windowOptions.vsync = !noVsync;
    if (!ParseSize(size, windowOptions.width, windowOptions.height)) {
        std::cerr << "--size takes WIDTHxHEIGHT from 64 to 16384 each, for example 1280x720\n";
        return 2;
    }
    if (!autoplay.empty() && !replayFile.empty()) {
        std::cerr << "--autoplay and --replay cannot be used together\n";
        return 2;
    }
    // The autopilot's runs are measured headless.
    bool windowed = !headless && autoplay.empty() && window::GameWindow::DisplayAvailable();
    if (!headless && autoplay.empty() && !windowed) std::cout << "no display: running headless\n";

    engine::SetLogEcho(verbose);
    // Set for this run only: tests call Main more than once in one process.
    content::SetDataFolder(contentDir);
    engine::EngineOptions options;
    options.seed = seed;
    options.headless = !windowed;
    if (!engine::ParsePlatform(platformName, options.platform)) {
        std::cerr << "unknown platform '" << platformName << "'\n";
        return 2;
    }

    // The world, levels, places and trucks come from the data files alone:
    // without them there is no game to start.
    std::string dataError;
    if (!content::LoadSharedGameData(content::DataFolder(), &dataError)) {
        std::cerr << dataError << "\n";
        return 3;
    }
    engine::Log("data files from " + content::DataFolder().string());

    // A replay that cannot be played stops here, before anything is touched.
    std::optional<kits::DriveTape> tape;
    if (!replayFile.empty()) {
        std::string error;
        tape = ReadTape(replayFile, GameBuildId(), error);
        if (!tape) {
            std::cerr << error << "\n";
            return 3;
        }
        options.seed = tape->header.seed;
        if (tape->header.platform >= 0 &&
            tape->header.platform <= static_cast<int>(engine::PlatformKind::MacOS))
            options.platform = static_cast<engine::PlatformKind>(tape->header.platform);
        scene = "GamePlay";
    }

    std::unique_ptr<engine::KeyValueStore> store;
    std::filesystem::path progressFolder;
    if (memoryStore || tape) {
        store = std::make_unique<engine::MemoryStore>();
    } else {
        progressFolder =
            dataDir.empty() ? engine::DefaultDataFolder() : std::filesystem::path(dataDir);
        store = std::make_unique<engine::SqliteStore>(progressFolder / "progress.db");
    }
    engine::InstallStore(store.get());

    // The simulated ad networks, as the settings file describes them. Headless,
    // nobody is there to close a full-screen ad: it closes after a while.
    adsdk::SimulatorSettings adNetworks;
    adNetworks.autoClose = options.headless ? 6.0 : 0.0;
    if (!adsSettings.empty()) {
        std::ifstream in(adsSettings);
        if (!in) {
            std::cerr << "cannot read ad settings '" << adsSettings << "'\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> problems;
        adNetworks = adsdk::ParseSettings(text.str(), problems, adNetworks);
        for (const std::string& p : problems) std::cerr << p << "\n";
    }
    adsdk::ResetAll(adNetworks);

    engine::Engine engine(options);
    content::RegisterScenes(engine);
    if (!engine.HasScene(scene)) {
        std::cerr << "unknown scene '" << scene << "'\n";
        return 2;
    }
    // The ad managers outlive every scene; the configuration fetch and the
    // consent request act once, when the first scene starts.
    content::CreateAdManagers(engine);
    // A replay plays one tape; every other run records its drives.
    std::unique_ptr<kits::DrivePlayer> player;
    std::unique_ptr<DriveRecording> recording;
    if (tape) {
        kits::ApplyTapeHeader(engine, tape->header);
        // A replay shows no ghost: it is not a try at the level.
        kits::GhostSettings::Instance() = {};
        player = std::make_unique<kits::DrivePlayer>(engine, std::move(*tape), ProbeDrive);
        player->onEnd = [&] {
            std::cout << DriveSummary(player->Tape().header, player->Result(),
                                      player->ResultSeconds())
                      << "\n";
            engine.GetPlatform().Quit();
        };
    } else {
        RecordingOptions rec;
        rec.seed = seed;
        rec.platform = static_cast<int>(options.platform);
        rec.recordFile = recordFile;
        rec.bestRunFolder = progressFolder;
        recording = std::make_unique<DriveRecording>(engine, rec, std::cout);
        // Watching a drive again needs a window.
        kits::ReplayOffer::Available() = windowed;
    }
    // The drive under way ends with the run, while its scene is still there.
    auto endDrive = [&] {
        if (recording) recording->Finish();
        if (player) player->Finish();
        kits::ReplayOffer::Available() = false;
    };
    engine.LoadSceneNow(scene);
    engine::HttpOptions fetch;
    fetch.totalTimeoutMs = static_cast<long>(adsTimeout * 1000);
    fetch.connectTimeoutMs = std::min(fetch.totalTimeoutMs, 2000L);
    content::AddAdsStart(engine, adsConfig, fetch);

    if (!autoplay.empty()) {
        int status = RunAutoplay(engine, autoplay, std::cout);
        endDrive();
        engine::InstallStore(nullptr);
        return status;
    }

    Console console(engine, std::cout);
    if (windowed) {
        WindowedGame game(engine, console, std::cout);
        game.SetRecording(recording.get());
        game.SetPlayback(player != nullptr);
        std::string error;
        if (game.Open(windowOptions, error)) {
            game.SetConsoleDrawInterval(drawEvery);
            WindowedOptions run;
            run.window = windowOptions;
            run.screenshot = screenshot;
            run.benchFrames = benchFrames;
            if (!script.empty()) {
                run.hasScript = true;
                std::ifstream file;
                std::istream* in = &std::cin;
                if (script != "-") {
                    file.open(script);
                    if (!file) {
                        std::cerr << "cannot read script '" << script << "'\n";
                        return 2;
                    }
                    in = &file;
                }
                for (std::string l; std::getline(*in, l);) run.script.push_back(l);
            } else if (cli.count("--seconds") || !screenshot.empty() || benchFrames > 0) {
                run.seconds = seconds;
            }
            int status = game.Run(run);
            endDrive();
            engine::InstallStore(nullptr);
            return status;
        }
        std::cout << "cannot open a window (" << error << "): running headless\n";
    }
    bool ok = true;
    if (player) {
        while (!player->Done() && player->FramesPlayed() < player->Tape().frames.size())
            engine.Frame();
    } else if (script.empty()) {
        console.RunGameSeconds(seconds);
        std::cout << "ran " << engine.FrameCount() << " frames, scene " << engine.SceneName()
                  << "\n";
    } else if (script == "-") {
        ok = console.Run(std::cin);
    } else {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "cannot read script '" << script << "'\n";
            return 2;
        }
        ok = console.Run(in);
    }
    endDrive();
    engine::InstallStore(nullptr);
    return ok ? 0 : 1;
}

}  // namespace app
