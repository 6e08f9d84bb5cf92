// The menu's choice screens (mode, career level, places, weather) and the
// garage, on a small menu built in code: the panel stack with thirteen plain
// panels, the two cameras, the click, and each controller on its panel.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/sound.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "game/frontend/LevelSelectionController.h"
#include "game/frontend/LocationController.h"
#include "game/frontend/MainMenuControllerStack.h"
#include "game/frontend/MenuSoundController.h"
#include "game/frontend/ModesController.h"
#include "game/frontend/PlayerSelectionController.h"
#include "game/frontend/WeatherSelectionController.h"
#include "game/state/MyPrefsController.h"
#include "kits/extras/Text3D.h"
#include "tests/game/recording_store.h"

namespace {

using engine::SceneObject;
using P = MyPrefsController;

class MenuTest : public ::testing::Test {
protected:
    MenuTest() {
        engine::InstallStore(&store);
        MenuSoundController::isSound = true;
        e.RegisterScene("Loading", [](engine::Engine& en) { en.CreateObject("LoadingScreen"); });
    }
    ~MenuTest() override {
        MenuSoundController::isSound = false;
        engine::InstallStore(nullptr);
    }

    // The stack, cameras and click; every panel a plain object, hidden by the
    // stack's start. `wire` adds the controllers before anything starts.
    void Build(const std::function<void()>& wire = {}) {
        {
            engine::Engine::BuildScope scope(e);
            SceneObject* system = e.CreateObject("Menu");
            stack = system->Add<MainMenuControllerStack>();
            for (int i = 0; i < 13; ++i)
                stack->panels.push_back(e.CreateObject("Panel" + std::to_string(i)));
            stack->cameras = {e.CreateObject("MenuCamera"), e.CreateObject("GarageCamera")};
            stack->totalCoinsText = e.CreateObject("Coins")->Add<engine::Label>();
            auto* sound = system->Add<MenuSoundController>();
            click = e.CreateObject("Click", system)->Add<engine::SoundSource>();
            click->clipLength = 0.05f;
            sound->soundsAudios = {click};
            if (wire) wire();
        }
        e.RunFrames(1);
    }
    SceneObject* Panel(int i) { return stack->panels[static_cast<size_t>(i)]; }
    SceneObject* Top() { return stack->panelsStack.empty() ? nullptr : stack->panelsStack.back(); }
    // Opens panel i as the player would reach it, and lets its start run.
    void Open(int i) {
        stack->AddPanelToStackAndLoad(i);
        e.RunFrames(1);
    }
    std::vector<SceneObject*> Objects(SceneObject* parent, const std::string& prefix, int n) {
        std::vector<SceneObject*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(e.CreateObject(prefix + std::to_string(i), parent));
        return out;
    }
    static std::vector<bool> ShownFlags(const std::vector<SceneObject*>& objects) {
        std::vector<bool> out;
        for (SceneObject* o : objects) out.push_back(o->Shown());
        return out;
    }
    int Clicks() const { return click->PlayCount(); }

    engine::MemoryStore store;
    engine::Engine e;
    MainMenuControllerStack* stack = nullptr;
    engine::SoundSource* click = nullptr;
};

// ---- mode selection

class ModePanelTest : public MenuTest {
protected:
    void SetUp() override {
        Build([this] {
            modes = Panel(6)->Add<ModesController>();
            modes->modeSelectedSprites = Objects(Panel(6), "ModeSelected", 2);
        });
        Open(4);
        Open(6);
    }
    ModesController* modes = nullptr;
};

TEST_F(ModePanelTest, StartingThePanelHighlightsNothing) {
    EXPECT_EQ(ShownFlags(modes->modeSelectedSprites), (std::vector<bool>{true, true}))
        << "the highlights keep their built state until a mode is chosen";
}

struct ModeCase {
    const char* name;
    int mode;
    int panel;
    std::vector<bool> highlights;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class ModeChoice : public ModePanelTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeChoice, StoresTheModeHighlightsItAndOpensItsPanel) {
    const ModeCase& c = GetParam();
    const int clicks = Clicks();
    modes->SelectMode(c.mode);
    EXPECT_EQ(P::GetCurrentMode(), c.mode);
    EXPECT_EQ(ShownFlags(modes->modeSelectedSprites), c.highlights);
    EXPECT_EQ(Top(), Panel(c.panel));
    EXPECT_TRUE(Panel(c.panel)->ActiveInHierarchy());
    EXPECT_FALSE(Panel(6)->ActiveInHierarchy());
    EXPECT_EQ(Clicks(), clicks + 2) << "the push and the mode panel each click once";
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeChoice,
                         ::testing::Values(ModeCase{"Career", 0, 3, {true, false}},
                                           ModeCase{"Location", 1, 7, {false, true}},
                                           ModeCase{"AnyOtherNumber", 5, 7, {false, false}},
                                           ModeCase{"Negative", -1, 7, {false, false}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ModePanelTest, BackReturnsToTheGarageUnderTheGarageCamera) {
    stack->EnableCamera(EnumClass::CameraType::MenuCamera);
    modes->BackClicked();
    EXPECT_EQ(Top(), Panel(4));
    EXPECT_TRUE(stack->cameras[1]->Shown());
    EXPECT_FALSE(stack->cameras[0]->Shown());
}

// ---- career level strip

class LevelStripTest : public MenuTest {
protected:
    void Wire() {
        levels = Panel(3)->Add<LevelSelectionController>();
        levels->levelButtons = Objects(Panel(3), "Level", 13);
        for (SceneObject* b : levels->levelButtons) {
            b->Add<engine::Button>();
            b->Add<engine::Picture>()->sprite = "card";
        }
        levels->Available = "available";
        levels->locks = Objects(Panel(3), "Lock", 13);
        levels->levelTexts = Objects(Panel(3), "Text", 13);
        levels->selected = Objects(Panel(3), "Selected", 13);
        levels->levelsScrollRect = e.CreateObject("Strip", Panel(3))->Add<engine::ScrollView>();
        levels->buttonScrollSenstivity = 0.02f;
    }
    void OpenWith(std::set<int> unlocked) {
        for (int level : unlocked) P::SetNextLevelUnlocked(0, level - 1);
        Build([this] { Wire(); });
        Open(3);
    }
    bool Interactable(int i) {
        return levels->levelButtons[static_cast<size_t>(i)]->Get<engine::Button>()->interactable;
    }
    LevelSelectionController* levels = nullptr;
};

struct UnlockCase {
    const char* name;
    std::set<int> unlocked;
    int preselected;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }
};

class LevelUnlocks : public LevelStripTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelUnlocks, LocksTheRestAndPreselectsTheHighestUnlockedLevel) {
    const UnlockCase& c = GetParam();
    OpenWith(c.unlocked);
    std::set<int> open = c.unlocked;
    open.insert(0);  // the first level is always playable
    for (int i = 0; i < 13; ++i) {
        const bool unlocked = open.count(i) != 0;
        SCOPED_TRACE("level index " + std::to_string(i));
        EXPECT_EQ(Interactable(i), unlocked);
        EXPECT_EQ(levels->levelTexts[static_cast<size_t>(i)]->Shown(), unlocked);
        EXPECT_EQ(levels->locks[static_cast<size_t>(i)]->Shown(), !unlocked);
        EXPECT_EQ(levels->selected[static_cast<size_t>(i)]->Shown(), i == c.preselected);
        EXPECT_EQ(levels->levelButtons[static_cast<size_t>(i)]->Get<engine::Picture>()->sprite,
                  i == c.preselected ? "available" : "card");
    }
    EXPECT_EQ(P::CheckIfLevelUnlocked(0, 0), 1);
    EXPECT_EQ(P::GetLastUnlockedLevel(0), c.preselected);
    EXPECT_EQ(P::GetCurrentLevel(), c.preselected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelUnlocks,
    ::testing::Values(UnlockCase{"FreshStore", {}, 0}, UnlockCase{"FirstFive", {0, 1, 2, 3, 4}, 4},
                      UnlockCase{"ZeroAndSixWithAGap", {0, 6}, 6},
                      UnlockCase{"All", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(LevelStripTest, PickingALevelStoresAndHighlightsItAndPlayOpensTheWeather) {
    OpenWith({0, 1, 2});
    const int clicks = Clicks();
    levels->SelectLevel(1);
    EXPECT_EQ(P::GetCurrentLevel(), 1);
    EXPECT_TRUE(levels->selected[1]->Shown());
    EXPECT_FALSE(levels->selected[2]->Shown());
    EXPECT_EQ(Clicks(), clicks + 1);
    levels->PlayClicked();
    EXPECT_EQ(Top(), Panel(8));
    EXPECT_EQ(P::GetCurrentLevel(), 1) << "the pick is what the drive plays";
}

TEST_F(LevelStripTest, ArrowsStepOncePerFrameRightWinsAndTheStripStopsAtItsEnds) {
    OpenWith({});
    engine::ScrollView* strip = levels->levelsScrollRect;
    levels->PressRightHold();
    levels->PressLeftHold();
    e.RunFrames(10);
    EXPECT_NEAR(strip->HorizontalPosition(), 0.2f, 1e-4f) << "both held scrolls right";
    levels->PressRightLeave();
    e.Frame(0.5);  // a long frame moves the strip no further than a short one
    EXPECT_NEAR(strip->HorizontalPosition(), 0.18f, 1e-4f);
    levels->PressLeftLeave();
    e.RunFrames(5);
    EXPECT_NEAR(strip->HorizontalPosition(), 0.18f, 1e-4f) << "released, it stays";
    levels->PressRightHold();
    e.RunFrames(100);
    EXPECT_FLOAT_EQ(strip->HorizontalPosition(), 1.0f);
}

// ---- places

class PlaceListTest : public MenuTest {
protected:
    void SetUp() override { /* each case builds after setting the store */
    }
    void OpenPanel() {
        Build([this] {
            locations = Panel(7)->Add<LocationController>();
            const char* names[] = {"Docks", "Mill", "Market", "Depot"};
            locations->locationsSelectedImage = Objects(Panel(7), "Mark", 4);
            for (int i = 0; i < 4; ++i)
                locations->locationData.locations.push_back(
                    {i, names[i], locations->locationsSelectedImage[static_cast<size_t>(i)]});
            locations->location1Text = e.CreateObject("From", Panel(7))->Add<engine::Label>();
            locations->location2Text = e.CreateObject("To", Panel(7))->Add<engine::Label>();
            locations->playButton = e.CreateObject("Play", Panel(7));
        });
        Open(7);
    }
    std::vector<bool> Marks() { return ShownFlags(locations->locationsSelectedImage); }
    LocationController* locations = nullptr;
};

TEST_F(PlaceListTest, StartThenDestinationThenAnotherDestination) {
    P::SetLocation1(3);  // an earlier run's pair does not show
    P::SetLocation2(2);
    OpenPanel();
    EXPECT_EQ(locations->location1Text->text, "Please Select location 1");
    EXPECT_EQ(locations->location2Text->text, "Please Select location 2");
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(locations->playButton->Shown());

    int clicks = Clicks();
    locations->SelectLocation(0);
    EXPECT_EQ(locations->location1Text->text, "Docks");
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(P::GetLocation1(), 0);
    EXPECT_FALSE(locations->playButton->Shown());
    EXPECT_EQ(Clicks(), clicks) << "the first pick plays no click";

    locations->SelectLocation(1);
    EXPECT_EQ(locations->location2Text->text, "Mill");
    EXPECT_EQ(Marks(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(P::GetLocation2(), 1);
    EXPECT_TRUE(locations->playButton->Shown());
    EXPECT_EQ(Clicks(), clicks + 1);

    locations->SelectLocation(2);
    EXPECT_EQ(locations->location2Text->text, "Market");
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(P::GetLocation2(), 2);
    EXPECT_EQ(locations->location1Text->text, "Docks");
    EXPECT_EQ(locations->LocationSelected(), 2);

    locations->Play();
    EXPECT_EQ(Top(), Panel(8));
}

TEST_F(PlaceListTest, PickingTheStartAgainOnlyLogsAndClicks) {
    OpenPanel();
    locations->SelectLocation(2);
    for (int state : {1, 2}) {
        if (state == 2) locations->SelectLocation(0);
        engine::LogCapture log;
        const int clicks = Clicks();
        const std::vector<bool> marks = Marks();
        const std::string to = locations->location2Text->text;
        locations->SelectLocation(2);
        EXPECT_TRUE(log.Contains("already selected")) << "state " << state;
        EXPECT_EQ(Marks(), marks);
        EXPECT_EQ(locations->location2Text->text, to);
        EXPECT_EQ(locations->LocationSelected(), state);
        EXPECT_EQ(P::GetLocation1(), 2);
        EXPECT_EQ(Clicks(), clicks + 1);
    }
}

TEST_F(PlaceListTest, AStoredDestinationEqualToTheNewStartKeepsTheStartMarked) {
    P::SetLocation2(1);
    OpenPanel();
    locations->SelectLocation(1);
    locations->SelectLocation(3);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(PlaceListTest, ResetClearsThePairAndAPlaceOutsideTheListPicksNothing) {
    OpenPanel();
    locations->SelectLocation(9);
    locations->SelectLocation(-1);
    EXPECT_EQ(locations->LocationSelected(), 0);
    locations->SelectLocation(0);
    locations->SelectLocation(3);
    const int clicks = Clicks();
    locations->ResetLocations();
    EXPECT_EQ(locations->LocationSelected(), 0);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(locations->location1Text->text, "Please Select location 1");
    EXPECT_FALSE(locations->playButton->Shown());
    EXPECT_EQ(Clicks(), clicks + 1);
}

// ---- weather

class WeatherPanelTest : public MenuTest {
protected:
    void OpenPanel() {
        Build([this] {
            weather = Panel(8)->Add<WeatherSelectionController>();
            weather->weatherSelectedSprites = Objects(Panel(8), "WeatherSelected", 4);
        });
        Open(8);
    }
    WeatherSelectionController* weather = nullptr;
};

struct WeatherCase {
    const char* name;
    int stored;  // kNever: never written
    std::vector<bool> highlights;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const WeatherCase& c, std::ostream* os) { *os << c.name; }
};
constexpr int kNever = -100;

class WeatherOpening : public WeatherPanelTest,
                       public ::testing::WithParamInterface<WeatherCase> {};

TEST_P(WeatherOpening, HighlightsTheStoredWeatherAndNoneForAnUnknownOne) {
    if (GetParam().stored != kNever) P::SetCurrentWeather(GetParam().stored);
    OpenPanel();
    EXPECT_EQ(ShownFlags(weather->weatherSelectedSprites), GetParam().highlights);
}

INSTANTIATE_TEST_SUITE_P(
    Weathers, WeatherOpening,
    ::testing::Values(WeatherCase{"FreshStore", kNever, {true, false, false, false}},
                      WeatherCase{"NightRain", 1, {false, true, false, false}},
                      WeatherCase{"PastTheList", 7, {false, false, false, false}},
                      WeatherCase{"Negative", -1, {false, false, false, false}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(WeatherPanelTest, OneTapStoresHighlightsClicksAndLoadsTheLoadingScreen) {
    OpenPanel();
    const int clicks = Clicks();
    weather->SelectWeather(2);
    EXPECT_EQ(P::GetCurrentWeather(), 2);
    EXPECT_EQ(ShownFlags(weather->weatherSelectedSprites),
              (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(Clicks(), clicks + 1);
    e.RunFrames(2);
    EXPECT_EQ(e.SceneName(), "Loading");
}

// ---- garage

class GarageTest : public MenuTest {
protected:
    void OpenGarage(std::vector<int> prices = {0, 300, 500}) {
        Build([this, prices] {
            garage = Panel(4)->Add<PlayerSelectionController>();
            garage->players = Objects(nullptr, "Truck", static_cast<int>(prices.size()));
            garage->playerPrices = prices;
            for (size_t i = 0; i < prices.size(); ++i)
                garage->carSpecs.push_back({"Truck " + std::to_string(i),
                                            0.2f + 0.1f * static_cast<float>(i), 0.5f, 0.9f,
                                            nullptr, nullptr});
            garage->lockIcon = e.CreateObject("LockIcon", Panel(4));
            garage->playButton = e.CreateObject("PlayButton", Panel(4));
            garage->playButton->Add<engine::Picture>();
            garage->buyButton = e.CreateObject("BuyButton", Panel(4));
            garage->buyButton->Add<engine::Picture>();
            garage->priceText = e.CreateObject("Price", Panel(4))->Add<engine::Label>();
            garage->playerSpawnPosition = e.CreateObject("Spot");
            garage->playerSpawnPosition->SetPosition({3, 0, 4});
            garage->spawnParticle = e.CreateObject("Fx")->Add<engine::ParticleEffect>();
            for (int bar = 0; bar < 3; ++bar)
                garage->carSpecsFillBars.push_back(
                    e.CreateObject("Bar" + std::to_string(bar), Panel(4))->Add<engine::Picture>());
            garage->truckNameText = e.CreateObject("Name")->Add<kits::Text3D>();
            garage->successText = e.CreateObject("Success", Panel(4));
            garage->shinyMaterial = {"shiny", {1, 1, 0, 1}};
        });
        stack->AddPanelToStackAndLoad(4);
        stack->EnableCamera(EnumClass::CameraType::GarageCamera);
        e.RunFrames(1);
    }
    // Which truck models show, and what the price line and the two buttons say.
    void ExpectShown(int truck, bool owned, const std::string& price) {
        for (size_t i = 0; i < garage->players.size(); ++i)
            EXPECT_EQ(garage->players[i]->Shown(), static_cast<int>(i) == truck) << "model " << i;
        EXPECT_EQ(garage->players[static_cast<size_t>(truck)]->Position().x, 3.0f);
        EXPECT_EQ(garage->priceText->text, price);
        EXPECT_EQ(garage->playButton->Shown(), owned);
        EXPECT_EQ(garage->buyButton->Shown(), !owned);
        EXPECT_EQ(garage->lockIcon->Shown(), !owned);
        EXPECT_EQ(garage->truckNameText->text, "Truck " + std::to_string(truck));
        const engine::Material plain{};
        EXPECT_EQ(garage->playButton->Get<engine::Picture>()->material,
                  owned ? garage->shinyMaterial : plain);
        EXPECT_EQ(garage->buyButton->Get<engine::Picture>()->material,
                  owned ? plain : garage->shinyMaterial);
    }
    PlayerSelectionController* garage = nullptr;
};

TEST_F(GarageTest, AFreshStoreShowsTheFreeTruckOwned) {
    OpenGarage();
    EXPECT_EQ(P::CheckIfPlayerUnlocked(0), 1);
    ExpectShown(0, true, "UNLOCKED");
    EXPECT_FALSE(garage->successText->Shown());
    EXPECT_EQ(garage->spawnParticle->PlayCount(), 1);
}

class GarageStoredTruck : public GarageTest, public ::testing::WithParamInterface<int> {};

TEST_P(GarageStoredTruck, OutsideTheListShowsTheFreeTruck) {
    P::SetCurrentPlayer(GetParam());
    OpenGarage();
    ExpectShown(0, true, "UNLOCKED");
    garage->Next();
    ExpectShown(1, false, "300");
}

INSTANTIATE_TEST_SUITE_P(Garage, GarageStoredTruck, ::testing::Values(3, 99, -1),
                         [](const auto& c) {
                             return c.param < 0 ? "Minus" + std::to_string(-c.param)
                                                : "Truck" + std::to_string(c.param);
                         });

struct BuyCase {
    const char* name;
    int coins;
    bool bought;
    // Read by CTest's test names, which otherwise carry the case's raw bytes.
    friend void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }
};

class GarageBuy : public GarageTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(GarageBuy, ABalanceEqualToThePriceIsEnough) {
    const BuyCase& c = GetParam();
    P::AddCoins(c.coins);
    OpenGarage();
    garage->Players(2);
    const int clicks = Clicks();
    engine::LogCapture log;
    garage->BuyPlayer();
    if (c.bought) {
        EXPECT_EQ(P::CheckIfPlayerUnlocked(2), 1);
        EXPECT_EQ(P::GetCoins(), c.coins - 500);
        EXPECT_EQ(stack->totalCoinsText->text, std::to_string(c.coins - 500));
        EXPECT_TRUE(garage->successText->Shown());
        ExpectShown(2, true, "UNLOCKED");
        EXPECT_EQ(Top(), Panel(4));
        EXPECT_EQ(Clicks(), clicks + 1);
    } else {
        EXPECT_TRUE(log.Contains("no money "));
        EXPECT_EQ(P::CheckIfPlayerUnlocked(2), 0);
        EXPECT_EQ(P::GetCoins(), c.coins);
        EXPECT_EQ(Top(), Panel(5));
        EXPECT_FALSE(garage->successText->Shown());
        EXPECT_EQ(Clicks(), clicks + 2) << "the push of panel 5 and the garage each click";
    }
}

INSTANTIATE_TEST_SUITE_P(Purchases, GarageBuy,
                         ::testing::Values(BuyCase{"Exact", 500, true}, BuyCase{"More", 800, true},
                                           BuyCase{"OneShort", 499, false},
                                           BuyCase{"InDebt", -20, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// The truck and its price land in one transaction; a purchase the store
// refuses leaves the truck locked and the coins where they were, and says
// nothing of success.
class GarageTransaction : public GarageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GarageTransaction, APurchaseIsOneTransactionAndARefusedOneChangesNothing) {
    const bool refused = GetParam();
    storetest::RecordingStore recording;
    engine::InstallStore(&recording);
    P::AddCoins(800);
    OpenGarage();
    garage->Players(2);
    recording.looseWrites.clear();
    recording.refuseCommits = refused;
    garage->BuyPlayer();
    EXPECT_EQ(recording.commits, refused ? 0 : 1);
    for (const std::string& key : recording.looseWrites)
        EXPECT_NE(key, "PlayerUnlocked2") << "the truck was written on its own";
    EXPECT_EQ(P::CheckIfPlayerUnlocked(2), refused ? 0 : 1);
    EXPECT_EQ(P::GetCoins(), refused ? 800 : 300);
    EXPECT_EQ(garage->successText->Shown(), !refused);
    if (refused) ExpectShown(2, false, "500");
}

INSTANTIATE_TEST_SUITE_P(Garage, GarageTransaction, ::testing::Bool(),
                         [](const auto& c) { return c.param ? "Refused" : "Saved"; });

TEST_F(GarageTest, NextAndPrevStopAtTheEndsWithoutAClick) {
    OpenGarage();
    const int clicks = Clicks();
    garage->Prev();
    EXPECT_EQ(garage->currentPlayerIndex, 0);
    EXPECT_EQ(Clicks(), clicks);
    garage->Next();
    garage->Next();
    EXPECT_EQ(Clicks(), clicks + 2);
    ExpectShown(2, false, "500");
    garage->Next();
    EXPECT_EQ(garage->currentPlayerIndex, 2);
    EXPECT_EQ(Clicks(), clicks + 2);
}

TEST_F(GarageTest, BuyAndPlayActOnTheTruckShownAfterNextAndPrev) {
    P::AddCoins(1000);
    OpenGarage();
    garage->Next();
    garage->Next();
    garage->Prev();  // truck 1 is shown; the store still names truck 0
    e.RunFrames(3);
    garage->BuyPlayer();
    EXPECT_EQ(P::CheckIfPlayerUnlocked(1), 1);
    EXPECT_EQ(P::CheckIfPlayerUnlocked(2), 0);
    EXPECT_EQ(P::GetCoins(), 700);
    ExpectShown(1, true, "UNLOCKED");
    garage->SelectPlayer();
    EXPECT_EQ(P::GetCurrentPlayer(), 1);
    EXPECT_EQ(Top(), Panel(6));
    EXPECT_TRUE(stack->cameras[0]->Shown());
    EXPECT_FALSE(stack->cameras[1]->Shown());
}

TEST_F(GarageTest, BackFromALockedTruckFallsBackToTheLastOwnedOne) {
    P::UnlockPlayer(1);
    P::SetCurrentPlayer(1);
    OpenGarage();
    garage->Players(2);
    EXPECT_EQ(P::GetCurrentPlayer(), 2) << "picking stores even a locked truck";
    ExpectShown(2, false, "500");
    garage->BackClicked();
    EXPECT_EQ(garage->currentPlayerIndex, 1);
    EXPECT_EQ(P::GetCurrentPlayer(), 1);
    ExpectShown(1, true, "UNLOCKED");
    EXPECT_EQ(Top(), Panel(0));
    EXPECT_EQ(stack->panelsStack, (std::vector<SceneObject*>{Panel(0), Panel(0)}));
    EXPECT_TRUE(stack->cameras[0]->Shown());
}

TEST_F(GarageTest, BarsRestartFromEmptyAndAreFullHalfASecondLater) {
    OpenGarage();
    e.RunGameSeconds(1);
    auto fills = [this] {
        std::vector<float> out;
        for (engine::Picture* bar : garage->carSpecsFillBars) out.push_back(bar->fillAmount);
        return out;
    };
    EXPECT_EQ(fills(), (std::vector<float>{0.2f, 0.5f, 0.9f}));
    garage->Next();
    EXPECT_EQ(fills(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    e.RunGameSeconds(0.25);
    EXPECT_NEAR(fills()[2], 0.45f, 0.05f);
    garage->Next();  // a second truck while the first one's bars still run
    e.RunGameSeconds(0.55);
    EXPECT_EQ(fills(), (std::vector<float>{0.4f, 0.5f, 0.9f}));
}

}  // namespace
