/*
 * Checks that the coin balance belongs to the stored settings and that the manager holds only a
 * copy of it. A test makes a manager, lets one frame pass, changes coins directly or through Call,
 * and compares the value under PPK_COINS with Coins() and with what CoinsUpdated raised. Some
 * tests write the store after that first frame, which tells a result worked out from the stored
 * value from one worked out from the copy.
 */
#include "services/coin_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>

#include "services_fixture.h"

namespace hop::testing {
namespace {

using MarquilGames::CoinManager;

class ServicesCoinManager : public ::testing::Test {
protected:
    /// A manager as a scene would author it, after its first frame.
    CoinManager& Make(int initialCoins = 0) {
        engine::SceneObject* o = w.world.CreateObject("CoinManager");
        auto* m = o->AddComponent<CoinManager>();
        // Set before the step, so the value is in place by the first frame, as an authored one
        // would be.
        m->initialCoins = initialCoins;
        w.Step();
        return *m;
    }

    ServicesWorld w;
};

TEST_F(ServicesCoinManager, FreshInstallReadsZeroAndStoresNothingUntilAChange) {
    CoinManager& m = Make();
    EXPECT_EQ(m.Coins(), 0);
    EXPECT_FALSE(w.Settings().HasKey(CoinManager::PPK_COINS));
}

TEST_F(ServicesCoinManager, AbsentBalanceCountsAsInitialCoinsForTheManager) {
    CoinManager& m = Make(25);
    EXPECT_EQ(m.Coins(), 25);
    m.AddCoins(1);
    EXPECT_EQ(w.Settings().GetInt(CoinManager::PPK_COINS), 26);
}

// Each change applies to the stored balance of the moment, not to the manager's older copy.
struct CoinChange {
    const char* name;
    std::optional<int> stored;  // nullopt: no balance stored
    bool add;
    int amount;
    int expected;
};
void PrintTo(const CoinChange& c, std::ostream* os) { *os << c.name; }


class ServicesCoinChange : public ServicesCoinManager, public ::testing::WithParamInterface<CoinChange> {};

TEST_P(ServicesCoinChange, WritesStoredValuePlusAmountAndRaisesIt) {
    const CoinChange& c = GetParam();
    CoinManager& m = Make();
    // Stored after Make, so the manager's copy still comes from an empty store. In NegativeAdd the
    // store holds 10 and the copy 0: 10 - 4 gives the expected 6, while the copy would give -4.
    if (c.stored) w.Settings().SetInt(CoinManager::PPK_COINS, *c.stored);
    EventRecorder<int> raised(CoinManager::CoinsUpdated);

    if (c.add) {
        m.AddCoins(c.amount);
    } else {
        m.RemoveCoins(c.amount);
    }

    // The fallback -999 is no case's expected value, so a balance that was not written cannot
    // pass.
    EXPECT_EQ(w.Settings().GetInt(CoinManager::PPK_COINS, -999), c.expected);
    EXPECT_EQ(m.Coins(), c.expected);
    EXPECT_EQ(raised.values, std::vector<int>{c.expected});
}

// A balance may go below zero (3 - 5 = -2) but stops at the ends of int. Taking INT_MIN from 0
// would be 2147483648, one past INT_MAX, and negating that amount as an int would overflow too.
INSTANTIATE_TEST_SUITE_P(
    Services, ServicesCoinChange,
    ::testing::Values(CoinChange{"FromAbsent", std::nullopt, true, 3, 3},
                      CoinChange{"RemoveBelowZero", 3, false, 5, -2},
                      CoinChange{"NegativeAdd", 10, true, -4, 6},
                      CoinChange{"AddSaturatesAtMax", INT_MAX, true, 1, INT_MAX},
                      CoinChange{"RemoveSaturatesAtMin", INT_MIN + 1, false, 5, INT_MIN},
                      CoinChange{"RemoveMostNegative", 0, false, INT_MIN, INT_MAX}),
    [](const ::testing::TestParamInfo<CoinChange>& p) { return std::string(p.param.name); });

TEST_F(ServicesCoinManager, StaleCopyFromAnEarlierReadingIsNeverWrittenBack) {
    w.Settings().SetInt(CoinManager::PPK_COINS, 3);
    CoinManager& m = Make();
    ASSERT_EQ(m.Coins(), 3);
    w.Settings().SetInt(CoinManager::PPK_COINS, 7);  // a pickup wrote the store directly
    EventRecorder<int> raised(CoinManager::CoinsUpdated);
    m.AddCoins(1);
    EXPECT_EQ(w.Settings().GetInt(CoinManager::PPK_COINS), 8);
    EXPECT_EQ(raised.values, std::vector<int>{8});
}

TEST_F(ServicesCoinManager, SecondManagerIsDestroyedAtOnceAndTheFirstKeepsItsState) {
    CoinManager& first = Make();
    first.AddCoins(12);

    engine::SceneObject* later = w.world.CreateObject("CoinManager");
    // No step comes before the checks on IsDestroyed, so the later manager has to give way inside
    // AddComponent itself.
    auto* second = later->AddComponent<CoinManager>();
    EXPECT_TRUE(later->IsDestroyed());
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(CoinManager::Instance, &first);
    EXPECT_TRUE(first.Object().IsPersistent());
    w.Step();
    EXPECT_EQ(first.Coins(), 12);
    EXPECT_EQ(w.world.FindAllByName("CoinManager").size(), 1u);
}

TEST_F(ServicesCoinManager, ToolCallsReachTheOperations) {
    CoinManager& m = Make();
    EXPECT_TRUE(m.Call("AddCoins", engine::CallArgs({"5"})));
    EXPECT_TRUE(m.Call("RemoveCoins", engine::CallArgs({"2"})));
    EXPECT_EQ(w.Settings().GetInt(CoinManager::PPK_COINS), 3);
    w.Settings().SetInt(CoinManager::PPK_COINS, 40);
    // Reset takes the copy from the store again, here 40; it does not clear the balance.
    EXPECT_TRUE(m.Call("Reset", engine::CallArgs()));
    EXPECT_EQ(m.Coins(), 40);
    // An unknown name returns false; a known one with an unreadable or absent argument throws.
    EXPECT_FALSE(m.Call("Spend", engine::CallArgs()));
    EXPECT_THROW(m.Call("AddCoins", engine::CallArgs({"five"})), engine::CallError);
    EXPECT_THROW(m.Call("AddCoins", engine::CallArgs()), engine::CallError);
}

}  // namespace
}  // namespace hop::testing
