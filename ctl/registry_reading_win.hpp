#pragma once
// What the commands read from the machine: the listing of each view they were asked for.

#include <vector>

#include "catalogue/runtimes/listing.hpp"

// The listing of each of `views`, in that order, every entry judged for the loader of its view. A key that is not there is a view with
// nothing registered; one that is there but cannot be opened (its permissions deny it) is an
// error, not an empty view: raises ERegistryException with the key, the view, the system's
// text and its code.
std::vector<RuntimeListing> ReadListings(const std::vector<RegistryView>& views);
