#include "game/ads/ServerIntegrationManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/log.h"
#include "engine/numbers.h"
#include "game/ads/MonetizationManager.h"

using ServerDataAds = ServerIntegrationManager::ServerDataAds;

bool ServerDataAds::SetByName(const std::string& key, std::optional<std::string> value) {
#define SERVER_DATA_ADS_SET(name)     \
    if (key == #name) {               \
        set_##name(std::move(value)); \
        return true;                  \
    }
    SERVER_DATA_ADS_KEYS(SERVER_DATA_ADS_SET)
#undef SERVER_DATA_ADS_SET
    return false;
}

namespace {

// What the reader found wrong, in words of our own: the reader's message
// quotes the text it read ("last read: ..."), and the document may be any
// file the address names, so none of it goes to the log.
std::string KindOfReadError(const nlohmann::json::exception& e) {
    switch (e.id) {
        case 101:
            return "syntax error";
        case 102:
        case 103:
            return "bad \\u escape";
        case 406:
            return "number out of range";
        default:
            return "unreadable (error " + std::to_string(e.id) + ")";
    }
}

}  // namespace

ServerDataAds ServerIntegrationManager::ReadDocument(const std::string& text) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error("the ad configuration is not JSON: " + KindOfReadError(e) +
                                 " at byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("the ad configuration is not JSON: " + KindOfReadError(e));
    }
    if (doc.is_null()) throw std::runtime_error("the ad configuration is JSON null");
    if (!doc.is_object()) throw std::runtime_error("the ad configuration is not a JSON object");
    ServerDataAds record;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = *it;
        std::optional<std::string> value;
        if (v.is_string())
            value = v.get<std::string>();
        else if (v.is_boolean() || v.is_number())
            value = v.dump();  // a scalar that is not a string counts as its JSON text
        // null, arrays and objects leave the property absent.
        record.SetByName(it.key(), std::move(value));  // keys not in the record are ignored
    }
    return record;
}

template <>
ServerDataAds ServerIntegrationManager::_download_serialized_json_data<ServerDataAds>(
    const std::string& url, const engine::HttpOptions& options) {
    // 1. and 5.: the client lives in HttpGet and is released on every path.
    // 2. Any failure counts as an empty text.
    engine::HttpResult fetched = engine::HttpGet(url, options);
    LastFetch() = FetchReport{url, fetched, true};
    std::string text = fetched.ok ? fetched.body : std::string();
    // 3. An empty text gives a record with every property absent.
    if (text.empty()) return ServerDataAds();
    // 4. Otherwise the JSON reader fills a new record; its error goes to the caller.
    return ReadDocument(text);
}

ServerIntegrationManager::FetchReport& ServerIntegrationManager::LastFetch() {
    static FetchReport report;
    return report;
}

bool ServerIntegrationManager::IsTestingCheckSetFromServer(
    const std::optional<std::string>& ServerData) {
    return ServerData && *ServerData == "true";
}

int ServerIntegrationManager::PrioritySetFromServer(const std::optional<std::string>& ServerData,
                                                    int value) {
    if (!ServerData) return value;
    const std::string& s = *ServerData;
    if (s == "Unity") return 0;
    if (s == "UltraHigh") return 1;
    if (s == "SuperHigh") return 2;
    if (s == "SimpleHigh") return 3;
    if (s == "SuperMed") return 4;
    if (s == "SimpleMed") return 5;
    if (s == "SimpleLow") return 6;
    return value;
}

bool ServerIntegrationManager::ChecksSetFromServer(const std::optional<std::string>& ServerData) {
    return !(ServerData && *ServerData == "false");
}

double ServerIntegrationManager::IntervalSetFromServer(
    const std::optional<std::string>& ServerData) {
    constexpr double kDay = 24 * 60 * 60;
    double seconds = 0;
    if (!ServerData || !engine::ParseDecimal(*ServerData, seconds)) return 0.0;
    if (seconds < 0 || seconds > kDay) return 0.0;
    return seconds;
}

void ServerIntegrationManager::GdataInitializationFromServer() {
    // 1. Download the record.
    ServerDataAds d = _download_serialized_json_data<ServerDataAds>(URL, fetchOptions);
    auto* manager = MonetizationVelkora::MonetizationManager::instance;
    if (!manager || !manager->MData) {
        engine::Log("ServerIntegrationManager: no MonetizationManager; ads stay off");
        return;
    }
    // 2. Write the configuration, in order.
    VelkoraMonetization::MonetizationData& m = *manager->MData;
    m.isTesting = IsTestingCheckSetFromServer(d.isTesting());
    m.PI1 = PrioritySetFromServer(d.PI1(), 1);
    m.PI2 = PrioritySetFromServer(d.PI2(), 0);
    m.PB1 = PrioritySetFromServer(d.PB1(), 1);
    m.PR1 = PrioritySetFromServer(d.PR1(), 1);
    m.PR2 = PrioritySetFromServer(d.PR2(), 0);
    m.PBB1 = PrioritySetFromServer(d.PBB1(), 1);
    m.PlayBtnInt = ChecksSetFromServer(d.PlayBtnInt());
    m.LevelBtnInt = ChecksSetFromServer(d.LevelBtnInt());
    m.CompleteInt = ChecksSetFromServer(d.CompleteInt());
    m.FailInt = ChecksSetFromServer(d.FailInt());
    m.PauseBtnInt = ChecksSetFromServer(d.PauseBtnInt());
    m.HomeBtnInt = ChecksSetFromServer(d.HomeBtnInt());
    m.ExitBtnInt = ChecksSetFromServer(d.ExitBtnInt());
    m.RewardedVideo = ChecksSetFromServer(d.RewardedVideo());
    m.AppOpen = ChecksSetFromServer(d.AppOpen());
    m.FirstSceneB = ChecksSetFromServer(d.FirstSceneB());
    m.MainMenuB = ChecksSetFromServer(d.MainMenuB());
    m.SettingB = ChecksSetFromServer(d.SettingB());
    m.InfoB = ChecksSetFromServer(d.InfoB());
    m.ExitB = ChecksSetFromServer(d.ExitB());
    m.StoreB = ChecksSetFromServer(d.StoreB());
    m.LoadingB = ChecksSetFromServer(d.LoadingB());
    m.LevelSelectionB = ChecksSetFromServer(d.LevelSelectionB());
    m.ModeSelectionB = ChecksSetFromServer(d.ModeSelectionB());
    m.CharacterSelectionB = ChecksSetFromServer(d.CharacterSelectionB());
    m.GarageSelectionB = ChecksSetFromServer(d.GarageSelectionB());
    m.GamePlayB = ChecksSetFromServer(d.GamePlayB());
    m.PauseB = ChecksSetFromServer(d.PauseB());
    m.CompleteB = ChecksSetFromServer(d.CompleteB());
    m.FailB = ChecksSetFromServer(d.FailB());
    m.WatchVideoB = ChecksSetFromServer(d.WatchVideoB());
    m.OtherSceneB = ChecksSetFromServer(d.OtherSceneB());
    m.FirstSceneBB = ChecksSetFromServer(d.FirstSceneBB());
    m.SettingBB = ChecksSetFromServer(d.SettingBB());
    m.InfoBB = ChecksSetFromServer(d.InfoBB());
    m.ExitBB = ChecksSetFromServer(d.ExitBB());
    m.StoreBB = ChecksSetFromServer(d.StoreBB());
    m.LoadingBB = ChecksSetFromServer(d.LoadingBB());
    m.LevelSelectionBB = ChecksSetFromServer(d.LevelSelectionBB());
    m.ModeSelectionBB = ChecksSetFromServer(d.ModeSelectionBB());
    m.CharacterSelectionBB = ChecksSetFromServer(d.CharacterSelectionBB());
    m.GarageSelectionBB = ChecksSetFromServer(d.GarageSelectionBB());
    m.PauseBB = ChecksSetFromServer(d.PauseBB());
    m.CompleteBB = ChecksSetFromServer(d.CompleteBB());
    m.FailBB = ChecksSetFromServer(d.FailBB());
    m.WatchVideoBB = ChecksSetFromServer(d.WatchVideoBB());
    m.OtherSceneBB = ChecksSetFromServer(d.OtherSceneBB());
    m.interstitialMinIntervalSeconds = IntervalSetFromServer(d.interstitialMinIntervalSeconds());
    // 3. Start the networks.
    manager->OnInitialization();
}

// The scene framework's part: an error of the configuration step is logged,
// and the run goes on without ads.
void ServerIntegrationManager::Start() {
    try {
        GdataInitializationFromServer();
    } catch (const std::exception& e) {
        engine::Log(std::string("ServerIntegrationManager: ") + e.what() + "; no ads this run");
    }
}
