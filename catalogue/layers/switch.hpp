#pragma once
// Switching a registered API layer on or off: the DWORD the loader reads with the layer's
// manifest path, 0 for on, 1 for off. Nothing else in the key changes: the value keeps its name
// and its place, and no value is added or removed.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/journal/change.hpp"
#include "catalogue/layers/registration.hpp"

struct LayerWrite {
    RegistryView view = RegistryView::Bits64;
    LayerHive hive = LayerHive::LocalMachine;
    LayerKind kind = LayerKind::Implicit;
    std::string valueName;  // the manifest path exactly as registered
    uint32_t data = 0;
};

// Stores each write's data as a REG_DWORD, all or none: every key is opened for writing before
// the first value is written, and no key is ever created. Raises ERegistryException "Failed to
// open key ... for writing: <the system's reason>" (code 5 without the rights), or "Failed to set
// data for value ..." when a write fails once its key is open.
// Each change is recorded first in a program that keeps the journal (journal_session.hpp).
void WriteLayerValues(const std::vector<LayerWrite>& writes);

// The places and states those writes make.
std::vector<PlaceWrite> LayerPlaces(const std::vector<LayerWrite>& writes);
