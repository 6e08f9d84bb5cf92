// The console's ad commands: `ad close|set|clock` and `print ads` /
// `expect ads ...`, over the simulated networks and the mediation state.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "adsdk/simulator.h"
#include "app/Console.h"
#include "app/ConsoleCommands.h"
#include "engine/numbers.h"
#include "game/ads/AdsClock.h"
#include "game/ads/MonetizationManager.h"
#include "game/ads/ServerIntegrationManager.h"

namespace app {

namespace {

adsdk::Simulator& Sim() { return adsdk::Simulator::Get(); }

bool NetworkByName(const std::string& s, adsdk::Network& n) {
    if (s == "admob") return n = adsdk::Network::AdMob, true;
    if (s == "unity") return n = adsdk::Network::UnityAds, true;
    if (s == "consent") return n = adsdk::Network::Consent, true;
    return false;
}

std::string BannerWord(adsdk::Format f) {
    for (const adsdk::BannerState& b : Sim().Banners())
        if (b.format == f && !b.destroyed) return b.visible ? "shown" : "hidden";
    return "none";
}

std::string ShowingText() {
    auto s = Sim().Showing();
    if (!s) return "none";
    return std::string(adsdk::NetworkName(s->network)) + " " + adsdk::FormatName(s->format);
}

std::string Report() {
    std::ostringstream out;
    const auto& fetch = ServerIntegrationManager::LastFetch();
    if (fetch.done)
        out << "config " << fetch.url << ": "
            << (fetch.result.ok ? "fetched" : "failed (" + fetch.result.error + ")") << " in "
            << static_cast<int>(std::lround(fetch.result.seconds * 1000)) << " ms\n";
    else
        out << "config not fetched\n";
    auto* m = MonetizationVelkora::MonetizationManager::instance;
    if (!m || !m->MData || !m->AD) {
        out << "no mediation manager\n";
    } else {
        const auto& d = *m->MData;
        out << "testing " << (d.isTesting ? "on" : "off") << ", interstitial " << d.PI1 << "/"
            << d.PI2 << ", rewarded " << d.PR1 << "/" << d.PR2 << ", rewarded video "
            << (d.RewardedVideo ? "on" : "off") << ", app-open " << (d.AppOpen ? "on" : "off")
            << ", interstitial cap " << d.interstitialMinIntervalSeconds << " s\n";
        out << "admob " << (m->AD->GoogleAdsInitialized ? "ready" : "not ready") << ", unity "
            << (m->AD->UnityAdsInitialized ? "ready" : "not ready") << "\n";
        if (m->Admob)
            out << "admob holds: interstitial " << (m->Admob->IsInterstitialLoaded() ? "yes" : "no")
                << ", rewarded " << (m->Admob->IsRewardedLoaded() ? "yes" : "no") << ", app-open "
                << (m->AppOpen && m->AppOpen->IsAppOpenLoaded() ? "yes" : "no") << "\n";
        if (m->unity)
            out << "unity ready: interstitial " << (m->unity->isInterstitialReady ? "yes" : "no")
                << ", rewarded " << (m->unity->isRewardedReady ? "yes" : "no") << "\n";
    }
    out << "showing " << ShowingText() << "\n";
    out << "banner " << BannerWord(adsdk::Format::Banner) << ", big-banner "
        << BannerWord(adsdk::Format::BigBanner) << "\n";
    auto requests = Sim().Requests();
    out << requests.size() << " requests:";
    for (const auto& r : requests) {
        out << "\n  " << adsdk::NetworkName(r.network) << " " << r.what;
        if (!r.id.empty()) out << " " << r.id;
        if (!r.detail.empty()) out << " (" << r.detail << ")";
    }
    return out.str();
}

bool AdCommand(Console& c, const CommandLine& a) {
    if (a.size() >= 2 && a[1] == "close") {
        if (a.size() != 2) return c.Fail("usage: ad close");
        if (!Sim().CloseFullScreen(true)) return c.Fail("no full-screen ad is shown");
        return true;
    }
    if (a.size() >= 2 && a[1] == "set") {
        if (a.size() != 4) return c.Fail("usage: ad set NAME VALUE");
        if (!Sim().SetOption(a[2], a[3]))
            return c.Fail("no ad setting '" + a[2] + "' taking '" + a[3] + "'");
        return true;
    }
    if (a.size() >= 2 && a[1] == "clock") {
        double hours = 0;
        if (a.size() != 3 || !engine::ParseDecimal(a[2], hours) || hours < 0 || hours > 1e5)
            return c.Fail("usage: ad clock HOURS (0 to 100000)");
        AdsClock::Forward(std::chrono::seconds(static_cast<long long>(hours * 3600)));
        return true;
    }
    return c.Fail("usage: ad close | ad set NAME VALUE | ad clock HOURS");
}

bool ShowAds(Console& c, const CommandLine& a, bool print) {
    if (print && a.size() == 2) return c.Report(true, Report(), true, "");
    if (a.size() == 4 && a[2] == "showing" && a[3] == "none")
        return c.Report(print, "showing " + ShowingText(), ShowingText() == "none", "none");
    if (a.size() == 5 && a[2] == "showing") {
        std::string want = a[3] + " " + a[4];
        return c.Report(print, "showing " + ShowingText(), ShowingText() == want, want);
    }
    if (a.size() == 5 && a[2] == "banner") {
        adsdk::Format f = a[3] == "big-banner" ? adsdk::Format::BigBanner : adsdk::Format::Banner;
        if (a[3] != "banner" && a[3] != "big-banner") return c.Fail("banner or big-banner");
        std::string seen = BannerWord(f);
        return c.Report(print, a[3] + " " + seen, seen == a[4], a[4]);
    }
    if (a.size() == 6 && a[2] == "count") {
        adsdk::Network n;
        int want = 0;
        if (!NetworkByName(a[3], n) || !engine::ParseInt32(a[5], want))
            return c.Fail("usage: expect ads count admob|unity|consent \"WHAT\" N");
        int seen = static_cast<int>(Sim().CountRequests(n, a[4]));
        return c.Report(print, a[3] + " " + a[4] + " " + std::to_string(seen), seen == want,
                        std::to_string(want));
    }
    return c.Fail(
        "usage: print ads | expect ads showing NETWORK FORMAT | expect ads showing none | "
        "expect ads banner banner|big-banner shown|hidden|none | expect ads count NETWORK "
        "\"WHAT\" N");
}

const CommandRegistration adCommand{
    {"ad", "close | set NAME VALUE | clock HOURS",
     "closes the shown full-screen ad at once; changes a setting of the simulated ad networks "
     "(docs/ads.md); moves the ads' local time forward",
     "Ads", AdCommand}};

const SubjectRegistration adsSubject{
    {"ads",
     "| showing NETWORK FORMAT | showing none | banner banner|big-banner STATE | count "
     "NETWORK \"WHAT\" N",
     "the ad state: configuration, networks, the shown ad, banners and every request made",
     ShowAds}};

}  // namespace

}  // namespace app
