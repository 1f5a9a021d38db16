#pragma once
// When the guard stops restoring "ActiveRuntime": another program that takes it back more than
// five times within a minute is fighting the guard, and a fight that never ends helps nobody.
//
//     FightLimit fight;
//     if (const std::optional<LostFight> lost = fight.TakenBack(now, found)) GiveUp(lost->value);

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

struct LostFight {
    std::string value;       // what was found most often in the minute, the latest on a tie
    std::size_t takeBacks;   // how many take-backs the minute held, this one included
};

class FightLimit {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t allowed = 5;
    static constexpr Clock::duration window = std::chrono::minutes(1);

    // Counts a take-back seen at `when` (never earlier than the one before) that had left
    // `found` in the value. nullopt while the take-backs of the minute before `when` (later than
    // when - 1 min), this one included, are at most `allowed`: the guard restores it. Otherwise
    // the fight is lost and the guard restores nothing more.
    std::optional<LostFight> TakenBack(Clock::time_point when, std::string found);

private:
    struct TakeBack {
        Clock::time_point when;
        std::string found;
    };
    std::deque<TakeBack> recent;
};
