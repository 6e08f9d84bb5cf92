// game/ads: the remote ad configuration. When its scene starts it fetches
// the configuration document from `URL`, reads it into ServerDataAds,
// converts what the mediation uses into the mediation manager's
// MonetizationData and starts the ad networks. A failed fetch starts them
// with the built-in defaults; a document that cannot be read leaves the run
// without ads.
#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/http.h"

// The keys of the configuration document, in their declared order: the 68 of
// the mediation, then the interstitial frequency cap.
#define SERVER_DATA_ADS_KEYS(X)                                                                    \
    X(isTesting)                                                                                   \
    X(PI1)                                                                                         \
    X(PI2)                                                                                         \
    X(PI3)                                                                                         \
    X(PI4) X(PI5) X(PI6) X(PI7) X(PB1) X(PB2) X(PB3) X(PB4) X(PB5) X(PB6) X(PR1) X(PR2) X(PR3)     \
        X(PR4) X(PR5) X(PR6) X(PR7) X(PBB1) X(PBB2) X(PBB3) X(PBB4) X(PBB5) X(PBB6) X(PlayBtnInt)  \
            X(LevelBtnInt) X(CompleteInt) X(FailInt) X(PauseBtnInt) X(HomeBtnInt) X(ExitBtnInt)    \
                X(RewardedVideo) X(AppOpen) X(FirstSceneB) X(MainMenuB) X(SettingB) X(InfoB)       \
                    X(ExitB) X(StoreB) X(LoadingB) X(LevelSelectionB) X(ModeSelectionB)            \
                        X(CharacterSelectionB) X(GarageSelectionB) X(GamePlayB) X(PauseB)          \
                            X(CompleteB) X(FailB) X(WatchVideoB) X(OtherSceneB) X(FirstSceneBB)    \
                                X(SettingBB) X(InfoBB) X(ExitBB) X(StoreBB) X(LoadingBB)           \
                                    X(LevelSelectionBB) X(ModeSelectionBB) X(CharacterSelectionBB) \
                                        X(GarageSelectionBB) X(PauseBB) X(CompleteBB) X(FailBB)    \
                                            X(WatchVideoBB) X(OtherSceneBB)                        \
                                                X(interstitialMinIntervalSeconds)

class ServerIntegrationManager : public engine::Component {
    ENGINE_COMPONENT(ServerIntegrationManager)
public:
    // A record of string properties, each absent until the document names it.
    class ServerDataAds {
    public:
#define SERVER_DATA_ADS_PROPERTY(name)                                 \
    const std::optional<std::string>& name() const { return name##_; } \
    void set_##name(std::optional<std::string> v) { name##_ = std::move(v); }
        SERVER_DATA_ADS_KEYS(SERVER_DATA_ADS_PROPERTY)
#undef SERVER_DATA_ADS_PROPERTY

        // Sets the property named `key`; false when there is none of that name.
        bool SetByName(const std::string& key, std::optional<std::string> value);
        static constexpr int kPropertyCount = 69;

    private:
#define SERVER_DATA_ADS_FIELD(name) std::optional<std::string> name##_;
        SERVER_DATA_ADS_KEYS(SERVER_DATA_ADS_FIELD)
#undef SERVER_DATA_ADS_FIELD
    };

    std::string URL;
    // Bounds of the fetch: a hung server delays the start by at most the
    // total time-out.
    engine::HttpOptions fetchOptions;

    // Fetches and reads the document. An empty or failed fetch gives a record
    // with every property absent; a text that is not a JSON object, or JSON
    // null, throws std::runtime_error.
    template <class T>
    static T _download_serialized_json_data(const std::string& url,
                                            const engine::HttpOptions& options = {});

    static bool IsTestingCheckSetFromServer(const std::optional<std::string>& ServerData);
    static int PrioritySetFromServer(const std::optional<std::string>& ServerData, int value);
    static bool ChecksSetFromServer(const std::optional<std::string>& ServerData);
    // Seconds from 0 to a day as a plain decimal ("60", "90.5"); anything
    // else (absent, not a number, negative, nan, more than a day) gives 0, no cap.
    static double IntervalSetFromServer(const std::optional<std::string>& ServerData);

    void GdataInitializationFromServer();

    // The latest fetch, for the console's ad report (a failed fetch is not
    // logged: the game goes on with the defaults).
    struct FetchReport {
        std::string url;
        engine::HttpResult result;
        bool done = false;
    };
    static FetchReport& LastFetch();
    // Reads a document's text into a record (the JSON reader); throws as above.
    static ServerDataAds ReadDocument(const std::string& text);

protected:
    void Start() override;
};

template <>
ServerIntegrationManager::ServerDataAds
ServerIntegrationManager::_download_serialized_json_data<ServerIntegrationManager::ServerDataAds>(
    const std::string& url, const engine::HttpOptions& options);
