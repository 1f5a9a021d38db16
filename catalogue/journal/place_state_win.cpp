/*
 * Reads and writes registry-value places through TRegistry, opened with query and set access in
 * the place's view, and in HKCU or, for any other hive name, HKLM.
 */
#include "catalogue/journal/place_state.hpp"

#include "platform/base/errors.hpp"
#include "platform/os/registry_win.hpp"

namespace {

TRegistry RegistryOf(const Place& place) {
    if (place.kind != PlaceKind::RegistryValue)
        throw Exception("\"" + place.path + "\" is a file, and on Windows Tolvane writes only the registry");
    return TRegistry(KEY_QUERY_VALUE | KEY_SET_VALUE, place.view,
                     place.hive == "HKCU" ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine);
}

}  // namespace

PlaceState ReadPlaceState(const Place& place) {
    TRegistry registry = RegistryOf(place);
    // A key that will not open and a value that is not there both read as Absent.
    if (!registry.OpenKeyReadOnly(place.key)) return {};
    const std::optional<RegistryValue> value = registry.ReadValue(place.value);
    if (!value) return {};
    PlaceState state;
    state.kind = StateKind::Value;
    state.type = value->type;
    state.bytes.assign(value->data.begin(), value->data.end());
    return state;
}

// Opening the key for writing is the whole check; nothing is read or stored.
void CheckPlaceWritable(const Place& place) {
    TRegistry registry = RegistryOf(place);
    registry.OpenKeyForWriting(place.key);
}

void WritePlaceState(const Place& place, const PlaceState& state) {
    TRegistry registry = RegistryOf(place);
    // Deleting and storing both use the key opened here, so a refusal raises before the value
    // changes.
    registry.OpenKeyForWriting(place.key);
    if (state.kind == StateKind::Absent) {
        registry.DeleteValue(place.value);
        return;
    }
    if (state.kind != StateKind::Value) throw Exception("a registry value cannot hold a file or a link");
    registry.WriteValue(place.value, {state.type, std::vector<uint8_t>(state.bytes.begin(), state.bytes.end())});
}
