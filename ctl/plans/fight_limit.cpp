#include "ctl/plans/fight_limit.hpp"

#include <map>

std::optional<LostFight> FightLimit::TakenBack(Clock::time_point when, std::string found) {
    while (!recent.empty() && recent.front().when <= when - window) recent.pop_front();
    recent.push_back({when, std::move(found)});
    if (recent.size() <= allowed) return std::nullopt;

    // Two programs may take turns; the one whose value came back most is the one to name.
    std::map<std::string, std::size_t> counts;
    for (const TakeBack& takeBack : recent) ++counts[takeBack.found];
    const TakeBack* most = &recent.back();
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
        if (counts[it->found] > counts[most->found]) most = &*it;
    }
    return LostFight{most->found, recent.size()};
}
