/*
 * Converts between registry listings and the views the commands share. Registry views carry no
 * file facts, and ListingsOf copies the listings back out in their order.
 */
#include "ctl/views/runtime_view.hpp"

std::vector<RuntimeView> RegistryViews(std::vector<RuntimeListing> listings) {
    std::vector<RuntimeView> views;
    for (RuntimeListing& listing : listings) views.push_back({std::move(listing), std::nullopt});
    return views;
}

std::vector<RuntimeListing> ListingsOf(const std::vector<RuntimeView>& views) {
    std::vector<RuntimeListing> listings;
    for (const RuntimeView& view : views) listings.push_back(view.listing);
    return listings;
}
