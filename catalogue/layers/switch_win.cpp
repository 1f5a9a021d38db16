/*
 * Turns layer writes into journal places and hands them to ApplyChange, so what is recorded and
 * what is written come from the same list.
 */
#include "catalogue/layers/switch.hpp"

#include "catalogue/journal/journal_session.hpp"

// One place per write, in the same order and with duplicates kept: the hive as "HKCU" or "HKLM",
// the view, the kind's key and the value name, with a DWORD state.
std::vector<PlaceWrite> LayerPlaces(const std::vector<LayerWrite>& writes) {
    std::vector<PlaceWrite> places;
    for (const LayerWrite& write : writes)
        places.push_back({RegistryPlace(write.hive == LayerHive::CurrentUser ? "HKCU" : "HKLM", write.view,
                                        LayersKey(write.kind), write.valueName),
                          DwordState(write.data)});
    return places;
}

void WriteLayerValues(const std::vector<LayerWrite>& writes) { ApplyChange(LayerPlaces(writes)); }
