/*
 * Checks how characters are bought, how the chosen one is remembered and whether the authored
 * roster fits those rules. Ownership, coin balance and selection all live in the same settings
 * store: CharacterInfo keeps a 1 under its upper-cased name, Unlock pays from the stored coins,
 * and CharacterManager stores an index into its list of templates. Purchases and selections must
 * be saved within the call, so those tests first save their own set-up and then count further
 * writes. The last tests compare the roster with the templates built from it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <tuple>
#include <ostream>
#include <string>
#include <vector>

#include "content/characters.h"
#include "engine/render/mesh_renderer.h"
#include "screens/character_info.h"
#include "screens/character_manager.h"
#include "services/coin_manager.h"
#include "services_fixture.h"

namespace hop::testing {
namespace {

using MarquilGames::CoinManager;

// Builds the character through a template, because the fields are filled in after AddComponent and
// the name is upper-cased only later in the creation. The world owns the object, so the reference
// is good only while that world lives.
CharacterInfo& MakeCharacter(ServicesWorld& w, std::string name, int price, bool isFree) {
    engine::Template t{name, [=](engine::World& world) {
                           engine::SceneObject* o = world.CreateObject(name);
                           auto* info = o->AddComponent<CharacterInfo>();
                           info->characterName = name;
                           info->characterPrice = price;
                           info->isFree = isFree;
                           return o;
                       }};
    return *w.world.Instantiate(t, {}, {})->GetComponent<CharacterInfo>();
}

// --- CharacterInfo --------------------------------------------------------------------------

TEST(RosterCharacterInfo, NameIsUpperCasedOnCreationAndUsedAsTheKey) {
    const struct {
        const char* authored;
        const char* key;
    } cases[] = {{"Pip", "PIP"}, {"mOcHi", "MOCHI"}, {"ONYX", "ONYX"}, {"jelly_2", "JELLY_2"}};
    for (const auto& c : cases) {
        ServicesWorld w;
        // The key is stored before the character exists and deleted while it lives, and IsUnlocked
        // follows both times. It therefore asks the settings on each call and keeps no copy of the
        // answer.
        w.Settings().SetInt(c.key, 1);
        CharacterInfo& info = MakeCharacter(w, c.authored, 100, false);
        EXPECT_EQ(info.characterName, c.key);
        EXPECT_TRUE(info.IsUnlocked()) << c.authored;
        w.Settings().DeleteKey(c.key);
        EXPECT_FALSE(info.IsUnlocked()) << c.authored;
        // "ONYX" is already in upper case, so its authored spelling is the key itself; storing it
        // would rightly unlock the character.
        if (std::string(c.authored) != c.key) {
            w.Settings().SetInt(c.authored, 1);  // the authored spelling is never the key
            EXPECT_FALSE(info.IsUnlocked()) << c.authored;
        }
    }
}

// One row of the purchase table: the state before Unlock, then what the call must return and leave
// behind. An empty expectBalance means the coin key must still be absent afterwards, which is not
// the same as a balance of 0.
struct Purchase {
    const char* name;
    std::optional<int> balance;  // nullopt: none stored
    int price;
    bool isFree;
    bool owned;
    bool expectResult;
    std::optional<int> expectBalance;
    bool expectKeyStored;
    bool expectSave;
};
// GoogleTest finds this function by argument type and uses it to print a failing row by name
// instead of as raw bytes.
void PrintTo(const Purchase& c, std::ostream* os) { *os << c.name; }


class RosterPurchase : public ::testing::TestWithParam<Purchase> {};

// Runs one row: set up coins and ownership, save, call Unlock once, then compare the result, the
// balance, the ownership key and the number of writes.
TEST_P(RosterPurchase, FollowsThePurchaseRules) {
    const Purchase& p = GetParam();
    ServicesWorld w;
    if (p.balance) w.Settings().SetInt(CoinManager::PPK_COINS, *p.balance);
    // "COMET" is the key that the name "Comet" turns into, so storing it makes the character owned
    // before the purchase.
    if (p.owned) w.Settings().SetInt("COMET", 1);
    CharacterInfo& info = MakeCharacter(w, "Comet", p.price, p.isFree);
    // Writes out the set-up first; otherwise the settings would still be dirty and a write could
    // not be put down to Unlock alone.
    ASSERT_TRUE(w.Settings().Save());
    const int writesBefore = w.Writes();

    EXPECT_EQ(info.Unlock(), p.expectResult);

    if (p.expectBalance) {
        // The default of -999 cannot be confused with a real result such as the 0 left by
        // ExactBalance.
        EXPECT_EQ(w.Settings().GetInt(CoinManager::PPK_COINS, -999), *p.expectBalance);
    } else {
        EXPECT_FALSE(w.Settings().HasKey(CoinManager::PPK_COINS));
    }
    EXPECT_EQ(w.Settings().HasKey("COMET"), p.expectKeyStored);
    if (p.expectKeyStored) {
        EXPECT_EQ(w.Settings().GetInt("COMET"), 1);
    }
    // In each row a successful Unlock leaves the character unlocked and a refused one leaves it
    // locked, so one expectation serves both checks.
    EXPECT_EQ(info.IsUnlocked(), p.expectResult);
    // Saved within the call, before any frame could autosave.
    EXPECT_EQ(w.Writes() - writesBefore, p.expectSave ? 1 : 0);
    EXPECT_FALSE(w.Settings().Dirty());
}

// A balance equal to the price is enough: 320 - 320 leaves 0, and 1000 - 320 leaves 680, while 319
// is refused and stays 319. Free characters succeed without storing a key or saving, since nothing
// changes. The row names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Roster, RosterPurchase,
    ::testing::Values(
        //        name                balance       price free   owned  result balance after  key    save
        Purchase{"ExactBalance", 320, 320, false, false, true, 0, true, true},
        Purchase{"MoreThanEnough", 1000, 320, false, false, true, 680, true, true},
        Purchase{"OneCoinShort", 319, 320, false, false, false, 319, false, false},
        Purchase{"NoBalanceStored", std::nullopt, 320, false, false, false, std::nullopt, false, false},
        Purchase{"FreeChargesNothing", 500, 320, true, false, true, 500, false, false},
        Purchase{"FreeWithNoCoins", std::nullopt, 320, true, false, true, std::nullopt, false, false},
        Purchase{"OwnedChargesNothing", 500, 320, false, true, true, 500, true, false}),
    [](const ::testing::TestParamInfo<Purchase>& p) { return std::string(p.param.name); });

// The second Unlock also returns true, because the character is already owned, but takes no coins:
// 700 - 300 leaves 400, where a second charge would leave 100.
TEST(RosterCharacterInfo, BoughtOnceStaysBoughtAndIsNotChargedAgain) {
    ServicesWorld w;
    w.Settings().SetInt(CoinManager::PPK_COINS, 700);
    CharacterInfo& info = MakeCharacter(w, "Frost", 300, false);
    EXPECT_TRUE(info.Unlock());
    EXPECT_TRUE(info.Unlock());
    EXPECT_EQ(w.Settings().GetInt(CoinManager::PPK_COINS), 400);
}

// Without a name there is no key to record ownership under, so Unlock refuses although 500 coins
// would cover the price of 100. The log line is already there after creation, before anyone tries
// to buy.
TEST(RosterCharacterInfo, NamelessCharacterIsNeverSoldAndSaysSo) {
    ServicesWorld w;
    w.Settings().SetInt(CoinManager::PPK_COINS, 500);
    CharacterInfo& info = MakeCharacter(w, "", 100, false);
    EXPECT_EQ(w.LogsWith(character_log::kInfoUnnamed).size(), 1u);
    EXPECT_FALSE(info.Unlock());
    EXPECT_EQ(w.Settings().GetInt(CoinManager::PPK_COINS), 500);
    EXPECT_FALSE(w.Settings().HasKey(""));
}

// Call runs a method by its name and reports whether that worked. "Unlock" follows the normal
// purchase, 60 - 50 = 10, and the unknown name "Sell" gives false.
TEST(RosterCharacterInfo, ToolCallBuys) {
    ServicesWorld w;
    w.Settings().SetInt(CoinManager::PPK_COINS, 60);
    CharacterInfo& info = MakeCharacter(w, "Kiwi", 50, false);
    EXPECT_TRUE(info.Call("Unlock", engine::CallArgs()));
    EXPECT_TRUE(info.IsUnlocked());
    EXPECT_EQ(w.Settings().GetInt(CoinManager::PPK_COINS), 10);
    EXPECT_FALSE(info.Call("Sell", engine::CallArgs()));
}

// --- CharacterManager -----------------------------------------------------------------------

class RosterCharacterManager : public ::testing::Test {
protected:
    CharacterManager& Make(std::size_t characterCount) {
        auto* m = w.world.CreateObject("CharacterManager")->AddComponent<CharacterManager>();
        std::vector<engine::Template> all = content::CharacterTemplates();
        // Without the min, asking for more characters than exist would make resize append blank
        // templates.
        all.resize(std::min(characterCount, all.size()));
        // The list is set after the component was added, so the manager has to look at it when
        // asked and not during creation.
        m->characters = all;
        return *m;
    }
    ServicesWorld w;
};

TEST_F(RosterCharacterManager, FreshInstallSelectsTheFirst) {
    CharacterManager& m = Make(10);
    EXPECT_EQ(m.SelectedIndex(), 0);
    EXPECT_EQ(m.ClampedSelectedIndex(), 0);
    EXPECT_EQ(m.SelectedCharacter(), &m.characters[0]);
}

// SelectedIndex with an argument writes and saves, and without one it reads. The call by name
// takes its argument as the text "5" and must end in the same write, so the count goes from 1 to
// 2.
TEST_F(RosterCharacterManager, WritingTheSelectionSavesAtOnce) {
    CharacterManager& m = Make(10);
    ASSERT_TRUE(w.Settings().Save());
    const int writesBefore = w.Writes();
    m.SelectedIndex(3);
    EXPECT_EQ(w.Settings().GetInt(CharacterManager::Selected_Character_Key), 3);
    EXPECT_EQ(m.SelectedIndex(), 3);
    EXPECT_EQ(w.Writes() - writesBefore, 1);
    EXPECT_FALSE(w.Settings().Dirty());

    EXPECT_TRUE(m.Call("SelectedIndex", engine::CallArgs({"5"})));
    EXPECT_EQ(m.SelectedIndex(), 5);
    EXPECT_EQ(w.Writes() - writesBefore, 2);
}

// SelectedIndex returns the stored number untouched, while ClampedSelectedIndex brings it into 0
// to count - 1: with 5 characters, 4 passes, 5 becomes 4 and -1 becomes 0. The suite has its own
// name because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(RosterCharacterManagerClamp, OutOfRangeIndexIsClampedForReadersWithOneLogLine) {
    const struct {
        int stored;
        std::size_t count;
        int expected;
        const char* log;  // null: nothing to say
    } cases[] = {
        {4, 5, 4, nullptr},
        {5, 5, 4, "Stored character index 5 is out of range; using 4"},
        {-1, 5, 0, "Stored character index -1 is out of range; using 0"},
        {1000000, 3, 2, "Stored character index 1000000 is out of range; using 2"},
    };
    for (const auto& c : cases) {
        // Each case needs its own world, since a second manager beside a living one is destroyed
        // on creation.
        ServicesWorld world;
        auto* m = world.world.CreateObject("CharacterManager")->AddComponent<CharacterManager>();
        std::vector<engine::Template> all = content::CharacterTemplates();
        all.resize(c.count);
        m->characters = all;
        world.Settings().SetInt(CharacterManager::Selected_Character_Key, c.stored);
        // Empties the log, so the lines collected below come only from the reads.
        world.Logs();

        EXPECT_EQ(m->ClampedSelectedIndex(), c.expected) << c.stored;
        EXPECT_EQ(m->SelectedCharacter(), &m->characters[static_cast<std::size_t>(c.expected)]);
        EXPECT_EQ(m->SelectedIndex(), c.stored);  // what is stored stays as it was
        const std::vector<engine::LogEntry> lines = world.Logs();  // two reads, at most one line
        if (c.log) {
            EXPECT_EQ(lines, (std::vector<engine::LogEntry>{{character_log::kStoredIndexOutOfRange, c.log}}));
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

// With an empty list the clamped index is 0, whatever is stored, yet there is no character 0.
// Callers have to check SelectedCharacter for null and not rely on the index.
TEST_F(RosterCharacterManager, NoCharactersGivesNoSelectionRatherThanACrash) {
    CharacterManager& m = Make(0);
    w.Settings().SetInt(CharacterManager::Selected_Character_Key, 2);
    EXPECT_EQ(m.ClampedSelectedIndex(), 0);
    EXPECT_EQ(m.SelectedCharacter(), nullptr);
}

// No frame is stepped between adding the second manager and the checks, so it must be destroyed
// during AddComponent itself. The first keeps its place as Instance along with its ten characters.
TEST_F(RosterCharacterManager, SecondManagerIsDestroyedAtOnce) {
    CharacterManager& first = Make(10);
    engine::SceneObject* later = w.world.CreateObject("CharacterManager");
    later->AddComponent<CharacterManager>();
    EXPECT_TRUE(later->IsDestroyed());
    EXPECT_EQ(CharacterManager::Instance, &first);
    EXPECT_TRUE(first.Object().IsPersistent());
    EXPECT_EQ(first.characters.size(), 10u);
}

// --- the roster as authored -----------------------------------------------------------------

std::string Upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Character names become keys in the store that also holds scores, coins and song unlocks. A
// character called "BestScore" would turn into BESTSCORE, and buying it would overwrite the best
// score with 1.
TEST(RosterContent, RosterIsBuyableAndItsKeysCollideWithNothing) {
    auto roster = content::CharacterRoster();
    ASSERT_GE(roster.size(), 8u);
    EXPECT_TRUE(roster[0].isFree);  // a fresh install wears the first one

    std::set<std::string> otherKeys = {"BESTSCORE",        "MARQUIL_COINS",  "MutePreference",
                                       "MusicPreference",  "MARQUILGAMES_DAILY_REWARD_TIME",
                                       "lastSelectedSong", "songselectedforvideo", "sound",
                                       "MARQUIL_CURRENT_CHARACTER", "GetReward"};
    // Adds the unlock keys of the 38 songs, level0 to level37.
    for (int i = 0; i < 38; ++i) otherKeys.insert("level" + std::to_string(i));

    int freeCount = 0;
    std::set<std::string> keys;
    std::set<std::tuple<float, float, float>> colours;
    for (const content::CharacterDesign& d : roster) {
        SCOPED_TRACE(std::string(d.name));
        std::string key = Upper(d.name);
        EXPECT_FALSE(key.empty());
        // Uniqueness is checked after upper-casing, so "Pip" and "PIP" would count as the same
        // character. insert reports false in second when the key is already there.
        EXPECT_TRUE(keys.insert(key).second) << "two characters share the key " << key;
        EXPECT_EQ(otherKeys.count(key), 0u);
        // Colours are compared exactly, so this catches only identical ones, not two that merely
        // look alike.
        EXPECT_TRUE(colours.insert({d.color.r, d.color.g, d.color.b}).second);
        if (d.isFree) {
            ++freeCount;
        } else {
            EXPECT_GE(d.price, 50);
            EXPECT_LE(d.price, 500);
        }
    }
    EXPECT_GE(freeCount, 2);
    EXPECT_LE(freeCount, 3);
}

// The stored selection is an index into the templates, so their order has to follow the roster,
// and each character's sequence number must equal its position.
TEST(RosterContent, TemplatesBuildTheRosterInOrder) {
    ServicesWorld w;
    auto roster = content::CharacterRoster();
    std::vector<engine::Template> templates = content::CharacterTemplates();
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(templates.size(), roster.size());
    for (std::size_t i = 0; i < templates.size(); ++i) {
        SCOPED_TRACE(templates[i].name);
        engine::SceneObject* o = w.world.Instantiate(templates[i], {}, {});
        ASSERT_NE(o, nullptr);
        auto* info = o->GetComponent<CharacterInfo>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->characterSequenceNumber, static_cast<int>(i));
        // The name is compared in upper case because Instantiate has already run the character's
        // creation, which changes the authored spelling.
        EXPECT_EQ(info->characterName, Upper(roster[i].name));
        EXPECT_EQ(info->characterPrice, roster[i].price);
        EXPECT_EQ(info->isFree, roster[i].isFree);
        EXPECT_NE(o->GetComponent<engine::MeshFilter>(), nullptr);
        auto* renderer = o->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->material.color, engine::Color::White()) << "the mesh holds the colours";
        EXPECT_FALSE(renderer->material.name.empty());
    }
}

}  // namespace
}  // namespace hop::testing
