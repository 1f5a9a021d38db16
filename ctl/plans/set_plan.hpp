#pragma once
// What `tolvanectl set` writes, decided before anything is written.

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/runtimes/activation.hpp"
#include "catalogue/runtimes/listing.hpp"

struct PlannedWrite {
    RegistryView view;
    const ListedRuntime* entry;  // into the listing of that view
};

// One entry per listing: ChooseRuntime(listings[0], runtime), and its CounterpartIn each later
// listing. Every view is resolved before any entry's usability is asked, and each must then be
// usable unless `force`. Raises what those raise, so a plan exists only when every view has
// its entry.
std::vector<PlannedWrite> PlanSet(const std::vector<RuntimeListing>& listings, std::string_view runtime, bool force);

// The values to write: each entry's manifest path, trimmed as registered.
std::vector<ActiveRuntimeWrite> WritesOf(const std::vector<PlannedWrite>& plan);
