// The configuration fetch against real servers on loopback: what each
// answer does to the configuration and to the start of the ads.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "ads_fixture.h"
#include "engine/http.h"
#include "engine/log.h"
#include "game/ads/ServerIntegrationManager.h"

namespace {

// An HTTP server on 127.0.0.1 that serves one body at /config with a status.
class ConfigServer {
public:
    ConfigServer(int status, std::string body) {
        server_.Get("/config", [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ConfigServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A server that takes connections (the kernel completes them) and never answers.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace

class ConfigFetch : public AdsTest {
protected:
    // Runs the configuration step as its scene start would.
    MonetizationVelkora::MonetizationManager* Configure(const std::string& url,
                                                        long timeoutMs = 1000) {
        auto* m = MakeManagers();
        auto* server = engine->CreateObject("AdsStart")->Add<ServerIntegrationManager>();
        server->URL = url;
        server->fetchOptions.connectTimeoutMs = timeoutMs;
        server->fetchOptions.totalTimeoutMs = timeoutMs;
        server->fetchOptions.maxBodyBytes = 4096;
        engine->Frame();
        Settle();
        return m;
    }
    bool Started() { return Sim().CountRequests(adsdk::Network::AdMob, "initialize") == 1; }
};

TEST_F(ConfigFetch, AGoodDocumentIsWrittenAndStartsTheNetworks) {
    ConfigServer s(200, R"({"PI1": "Unity", "PI2": "UltraHigh", "PR1": "SimpleLow",
                             "CompleteInt": "False", "FailInt": "false", "isTesting": "TRUE",
                             "PI3": "Unity", "AppOpen": "false"})");
    auto* m = Configure(s.Url());
    EXPECT_EQ(m->MData->PI1, 0);
    EXPECT_EQ(m->MData->PI2, 1);
    EXPECT_EQ(m->MData->PR1, 6);
    EXPECT_EQ(m->MData->PR2, 0);
    EXPECT_TRUE(m->MData->CompleteInt);
    EXPECT_FALSE(m->MData->FailInt);
    EXPECT_FALSE(m->MData->isTesting);
    EXPECT_EQ(m->MData->PI3, 0);
    EXPECT_FALSE(m->MData->AppOpen);
    EXPECT_TRUE(m->MData->RewardedVideo);
    EXPECT_TRUE(Started());
}

struct FailedFetchCase {
    const char* name;
    int status;
    std::string body;
};
void PrintTo(const FailedFetchCase& c, std::ostream* os) { *os << c.name; }

class FailedFetch : public ConfigFetch, public ::testing::WithParamInterface<FailedFetchCase> {};

TEST_P(FailedFetch, StartsTheNetworksWithTheDefaults) {
    ConfigServer s(GetParam().status, GetParam().body);
    auto* m = Configure(s.Url());
    EXPECT_EQ(m->MData->PI1, 1);
    EXPECT_EQ(m->MData->PI2, 0);
    EXPECT_EQ(m->MData->PB1, 1);
    EXPECT_EQ(m->MData->PBB1, 1);
    EXPECT_TRUE(m->MData->RewardedVideo);
    EXPECT_TRUE(m->MData->AppOpen);
    EXPECT_TRUE(m->MData->OtherSceneBB);
    EXPECT_FALSE(m->MData->isTesting);
    EXPECT_TRUE(Started());
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedFetch,
                         ::testing::Values(FailedFetchCase{"EmptyBody", 200, ""},
                                           FailedFetchCase{"EmptyObject", 200, "{}"},
                                           FailedFetchCase{"NotFound", 404, R"({"PI1": "Unity"})"},
                                           FailedFetchCase{"ServerError", 500,
                                                           R"({"PI1": "Unity"})"},
                                           FailedFetchCase{"Oversized", 200,
                                                           "{\"PI1\": \"Unity\", \"x\": \"" +
                                                               std::string(8000, 'a') + "\"}"}),
                         [](const auto& p) { return std::string(p.param.name); });

class UnreadableDocument : public ConfigFetch, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableDocument, LeavesTheRunWithoutAds) {
    engine::LogCapture log;
    ConfigServer s(200, GetParam());
    auto* m = Configure(s.Url());
    EXPECT_FALSE(Started());
    EXPECT_EQ(m->MData->PI1, 0);  // nothing written
    EXPECT_TRUE(log.Contains("no ads this run"));
    MainGameManager::instance->CompletePanelAds();
    Settle();
    EXPECT_TRUE(Sim().Requests().empty() ||
                Sim().CountRequests(adsdk::Network::AdMob, "show interstitial") == 0);
}

INSTANTIATE_TEST_SUITE_P(Bodies, UnreadableDocument,
                         ::testing::Values("plain text", "null", "[\"PI1\"]", "{\"PI1\": "),
                         [](const auto& p) {
                             return std::string("Case") + std::to_string(p.index);
                         });

// The address may name any file the game can read, so a document that is not
// JSON leaves only the kind of error and its place in the log, never its bytes.
TEST_F(ConfigFetch, AnUnreadableDocumentsBytesNeverReachTheLog) {
    const std::vector<std::string> bodies = {
        "root:$6$s3cr3tHash:19000:0:99999:7:::\n",  // a password file
        "s3cr3t",                                   // a bare word
        "{\"PI1\": \"s3cr3t",                       // a string cut off
        "{\"PI1\": 1e99999, \"s3cr3t\": 1}",        // a number out of range
        "{\"s3cr3t\": \"\\ud800s3cr3t\"}",          // a lone surrogate escape
        "{\"s3cr3t\": \"\xff\xfes3cr3t\"}",         // not UTF-8
    };
    // Only our own words, the position and the outcome; no quote of any kind.
    const std::regex ownWords(
        "ServerIntegrationManager: the ad configuration is not JSON: [a-z\\\\ ()0-9]+"
        "( at byte [0-9]+)?; no ads this run");
    for (const std::string& body : bodies) {
        engine::LogCapture log;
        ConfigServer s(200, body);
        Configure(s.Url());
        EXPECT_FALSE(Started()) << body;
        int reported = 0;
        for (const std::string& line : log.Lines()) {
            if (line.find("ServerIntegrationManager") == std::string::npos) continue;
            ++reported;
            EXPECT_TRUE(std::regex_match(line, ownWords)) << line;
            EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        }
        EXPECT_EQ(reported, 1) << body;
        engine.reset();
        adsdk::ResetAll();
        engine = std::make_unique<engine::Engine>();
    }
}

// A local address that names no regular file is refused at once (a FIFO
// without a writer used to hold the start for ever), logged, and the start
// goes on with the defaults as after any failed fetch.
TEST_F(ConfigFetch, ALocalAddressThatIsNoRegularFileIsRefusedAtOnce) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("truckgame-fifo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "config.json").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.string(), std::string("/dev/zero")}) {
        engine::LogCapture log;
        auto* m = Configure("file://" + path);
        EXPECT_FALSE(ServerIntegrationManager::LastFetch().result.ok) << path;
        EXPECT_TRUE(log.Contains("not a regular file")) << path;
        EXPECT_EQ(m->MData->PI1, 1) << path;  // the defaults
        EXPECT_TRUE(Started()) << path;
        engine.reset();
        adsdk::ResetAll();
        engine = std::make_unique<engine::Engine>();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ConfigFetch, AServerThatNeverAnswersDelaysTheStartByTheTimeOutOnly) {
    SilentServer s;
    const auto start = std::chrono::steady_clock::now();
    auto* m = Configure(s.Url(), 300);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 5.0);  // bounded by the time-out, far from hanging
    EXPECT_FALSE(ServerIntegrationManager::LastFetch().result.ok);
    EXPECT_EQ(m->MData->PI1, 1);
    EXPECT_TRUE(Started());
}

TEST(HttpGet, RefusesOtherSchemesAndReadsFiles) {
    EXPECT_FALSE(engine::HttpGet("ftp://127.0.0.1/x").ok);
    EXPECT_FALSE(engine::HttpGet("/etc/hostname").ok);
    auto r = engine::HttpGet("file://" + std::string(TRUCK_SOURCE_DIR) +
                             "/content/data/ads-config.json");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.body.find("\"PI1\""), std::string::npos);
    EXPECT_FALSE(engine::HttpGet("file:///no/such/file.json").ok);
    // The host may be left out or be this machine; %XX escapes are decoded.
    EXPECT_TRUE(engine::HttpGet("file://localhost" + std::string(TRUCK_SOURCE_DIR) +
                                "/content/data/ads%2Dconfig.json")
                    .ok);
    EXPECT_FALSE(engine::HttpGet("file://elsewhere/etc/hostname").ok);
    EXPECT_FALSE(engine::HttpGet("file:///etc/host%00name").ok);
    EXPECT_FALSE(engine::HttpGet("file:///etc/host%zzname").ok);
}
