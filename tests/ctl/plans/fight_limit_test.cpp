// When the guard gives up: the sixth take-back within a minute, and which value it names.

#include "ctl/plans/fight_limit.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One take-back in a case: when it happened, in whole seconds after the first, and the value the
// guard found there.
struct TakeBack {
    int second;  // after the first
    const char* found;
};

// Six take-backs lose only when the sixth comes under 60 s after the first: at 59 s it loses, at
// 60 s it does not. In the burst case the take-back at 0 s is too old, so the loss comes at index
// 6 (105 s), the sixth since 100 s.
TEST(FightLimit, TheSixthTakeBackWithinAMinuteLosesTheFight) {
    const struct {
        const char* name;
        std::vector<TakeBack> takeBacks;
        int lostAt;  // the index of the take-back that loses, -1 for none
        const char* value;
        size_t count;
    } cases[] = {
        {"five in a row", {{0, "s"}, {1, "s"}, {2, "s"}, {3, "s"}, {4, "s"}}, -1, "", 0},
        {"six in a row", {{0, "s"}, {1, "s"}, {2, "s"}, {3, "s"}, {4, "s"}, {5, "s"}}, 5, "s", 6},
        {"the sixth 59 s after the first", {{0, "s"}, {1, "s"}, {2, "s"}, {3, "s"}, {4, "s"}, {59, "s"}}, 5, "s", 6},
        {"the sixth a minute after the first", {{0, "s"}, {1, "s"}, {2, "s"}, {3, "s"}, {4, "s"}, {60, "s"}}, -1, "", 0},
        {"one every 12 s", {{0, "s"}, {12, "s"}, {24, "s"}, {36, "s"}, {48, "s"}, {60, "s"}, {72, "s"}, {84, "s"}}, -1, "", 0},
        {"a burst after a quiet spell",
         {{0, "s"}, {100, "s"}, {101, "s"}, {102, "s"}, {103, "s"}, {104, "s"}, {105, "s"}}, 6, "s", 6},
        {"the value that came back most", {{0, "o"}, {1, "o"}, {2, "o"}, {3, "s"}, {4, "o"}, {5, "s"}}, 5, "o", 6},
        {"a tie names the latest", {{0, "a"}, {1, "b"}, {2, "a"}, {3, "b"}, {4, "a"}, {5, "b"}}, 5, "b", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FightLimit fight;
        const FightLimit::Clock::time_point start{};
        int lostAt = -1;
        // Feeding stops at the first loss, so lostAt holds only that one and later take-backs are
        // never passed in.
        for (size_t i = 0; i < c.takeBacks.size() && lostAt < 0; ++i) {
            const std::optional<LostFight> lost =
                fight.TakenBack(start + std::chrono::seconds(c.takeBacks[i].second), c.takeBacks[i].found);
            if (!lost) continue;
            lostAt = static_cast<int>(i);
            // The value named is the one found most often; on a tie, as with a and b found three
            // times each, the one found last (b) is named.
            EXPECT_EQ(lost->value, c.value);
            EXPECT_EQ(lost->takeBacks, c.count);
        }
        EXPECT_EQ(lostAt, c.lostAt);
    }
}

}  // namespace
