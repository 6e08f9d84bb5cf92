// How long the ad configuration step holds up the first frame: the fetch,
// the reading of the document and the start of both networks. With a good
// local document it should be a few milliseconds; with a server that takes
// the connection and never answers it must equal the fetch time-out.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "adsdk/adsdk.h"
#include "adsdk/simulator.h"
#include "content/AdsSetup.h"
#include "engine/engine.h"
#include "engine/store.h"

namespace {

// One configuration step on a fresh engine with fresh networks.
void ConfigureOnce(const std::string& url, long timeoutMs) {
    adsdk::ResetAll();
    engine::MemoryStore store;
    engine::InstallStore(&store);
    {
        engine::Engine e;
        content::CreateAdManagers(e);
        engine::HttpOptions fetch;
        fetch.connectTimeoutMs = timeoutMs;
        fetch.totalTimeoutMs = timeoutMs;
        content::AddAdsStart(e, url, fetch);
        e.Frame();  // the start steps run here: the fetch blocks this frame
    }
    engine::InstallStore(nullptr);
}

void BM_AdConfigFromBundledDocument(benchmark::State& state) {
    const std::string url = content::DefaultAdsConfigUrl();
    for (auto _ : state) ConfigureOnce(url, 4000);
}
BENCHMARK(BM_AdConfigFromBundledDocument)->Unit(benchmark::kMillisecond);

void BM_AdConfigFromSilentServer(benchmark::State& state) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 64);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/config";
    const long timeoutMs = state.range(0);
    for (auto _ : state) ConfigureOnce(url, timeoutMs);
    close(fd);
    state.counters["timeout_ms"] = static_cast<double>(timeoutMs);
}
BENCHMARK(BM_AdConfigFromSilentServer)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The networks' share of every frame: the frame loop advances their clock
// once a frame. With no answer due the worker thread should sleep through it
// (no wake-up, no thread switch); with one due it wakes once. Counters: the
// process's thread switches per frame (voluntary and involuntary).
long ContextSwitches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

void BM_AdNetworksFrameNothingDue(benchmark::State& state) {
    adsdk::ResetAll();
    adsdk::Simulator& sim = adsdk::Simulator::Get();
    sim.Schedule(1e6, [] {});  // an answer far in the future, as a 20-second banner reload is
    const long before = ContextSwitches();
    for (auto _ : state) sim.Advance(1.0 / 60.0);
    state.counters["switches_per_frame"] = benchmark::Counter(
        static_cast<double>(ContextSwitches() - before), benchmark::Counter::kAvgIterations);
    adsdk::ResetAll();
}
BENCHMARK(BM_AdNetworksFrameNothingDue);

void BM_AdNetworksFrameOneAnswerDue(benchmark::State& state) {
    adsdk::ResetAll();
    adsdk::Simulator& sim = adsdk::Simulator::Get();
    const long before = ContextSwitches();
    for (auto _ : state) {
        sim.Schedule(0.0, [] {});
        sim.Advance(1.0 / 60.0);
    }
    state.counters["switches_per_frame"] = benchmark::Counter(
        static_cast<double>(ContextSwitches() - before), benchmark::Counter::kAvgIterations);
    adsdk::ResetAll();
}
BENCHMARK(BM_AdNetworksFrameOneAnswerDue);

}  // namespace
