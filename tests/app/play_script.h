// Plays a console script on the real driving scene, as `truckgame --script`
// does: a fresh engine and an in-memory store for each run.
#pragma once

#include <istream>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "content/Scenes.h"
#include "engine/engine.h"
#include "engine/store.h"

struct ScriptRun {
    bool ok = false;
    std::string output;
};

inline ScriptRun PlayScript(std::istream& script) {
    engine::MemoryStore store;
    engine::InstallStore(&store);
    ScriptRun result;
    {
        engine::Engine engine;
        content::RegisterScenes(engine);
        engine.LoadSceneNow("GamePlay");
        std::ostringstream out;
        app::Console console(engine, out);
        result.ok = console.Run(script);
        result.output = out.str();
    }
    engine::InstallStore(nullptr);
    return result;
}

inline ScriptRun PlayScript(const std::string& text) {
    std::istringstream in(text);
    return PlayScript(in);
}
