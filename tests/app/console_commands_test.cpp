// The console's command table: the docs list it, help prints it, other files
// add to it, and every number it reads obeys one spelling and one bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Console.h"
#include "app/ConsoleCommands.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"

namespace {

const std::string kBegin = "<!-- commands: begin -->\n";
const std::string kEnd = "<!-- commands: end -->";

TEST(ConsoleDocs, CommandListInDocsMatchesTheTable) {
    const std::string path = std::string(TRUCK_SOURCE_DIR) + "/docs/console.md";
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string doc = buf.str();
    size_t b = doc.find(kBegin), e = doc.find(kEnd);
    ASSERT_NE(b, std::string::npos) << path;
    ASSERT_NE(e, std::string::npos) << path;
    b += kBegin.size();
    const std::string want = app::CommandReference();
    if (doc.substr(b, e - b) != want && std::getenv("TRUCK_UPDATE_DOCS")) {
        doc.replace(b, e - b, want);
        std::ofstream(path) << doc;
        return;
    }
    EXPECT_EQ(doc.substr(b, e - b), want)
        << "docs/console.md is out of step; rerun with TRUCK_UPDATE_DOCS=1";
}

TEST(ConsoleTable, RegistrationFromAnotherFileJoinsTheTableOnce) {
    int runs = 0;
    app::ConsoleCommand cmd{"zz-test-only", "N", "counts", "Testing",
                            [&runs](app::Console&, const app::CommandLine&) { return ++runs > 0; }};
    ASSERT_TRUE(app::RegisterCommand(cmd));
    EXPECT_FALSE(app::RegisterCommand(cmd));  // a taken name is refused
    EXPECT_FALSE(app::RegisterCommand({"load", "", "", "x", cmd.run}));
    EXPECT_TRUE(engine::LogContains("command 'load' not added"));

    engine::MemoryStore store;
    engine::InstallStore(&store);
    {
        engine::Engine engine;
        std::ostringstream out;
        app::Console console(engine, out);
        EXPECT_TRUE(console.Execute("zz-test-only 3"));
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(console.Execute("help zz-test-only"));
        EXPECT_NE(out.str().find("zz-test-only N\n    counts"), std::string::npos) << out.str();
        out.str("");
        EXPECT_TRUE(console.Execute("help"));
        for (const app::ConsoleCommand* c : app::Commands())
            EXPECT_NE(out.str().find(c->name), std::string::npos) << c->name;
        EXPECT_FALSE(console.Execute("help nothing-like-it"));
    }
    engine::InstallStore(nullptr);
    // Added sections list after the built-in ones.
    EXPECT_EQ(app::Commands().back()->name, "zz-test-only");
}

}  // namespace
