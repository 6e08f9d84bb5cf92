#include "content/Scenes.h"

#include <cstdlib>

#include "engine/engine.h"

namespace content {

std::filesystem::path DataFolder() {
    if (const char* env = std::getenv("TRUCK_CONTENT_DIR"); env && *env) return env;
    return TRUCK_CONTENT_DIR;
}

void RegisterScenes(engine::Engine& engine) { (void)engine; }

}  // namespace content
