/*
 * Builds the journal's names and short descriptions of places and their states. It also builds
 * PlaceState values in the byte layout the registry stores: UTF-16LE strings and little-endian
 * DWORDs. Registry values are described by decoding their bytes through the registry helpers.
 */
#include "catalogue/journal/change.hpp"

#include "platform/base/text.hpp"
#include "platform/os/registry_value.hpp"

namespace {

RegistryValue AsRegistryValue(const PlaceState& state) {
    return {state.type, std::vector<uint8_t>(state.bytes.begin(), state.bytes.end())};
}

}  // namespace

std::string PlaceName(const Place& place) {
    if (place.kind == PlaceKind::File) return place.path;
    std::string key = place.key;
    const std::string software = "Software\\";
    // The 32-bit view is shown under WOW6432Node only for keys beginning with exactly
    // "Software\\", with case counted. For example, "Software\\Khronos" becomes
    // "Software\\WOW6432Node\\Khronos".
    if (place.view == RegistryView::Bits32 && key.compare(0, software.size(), software) == 0)
        key = software + "WOW6432Node\\" + key.substr(software.size());
    return place.hive + "\\" + key + "\\" + place.value;
}

std::string StateText(const PlaceState& state) {
    switch (state.kind) {
    case StateKind::Absent:
        return "absent";
    case StateKind::Link:
        return "link to " + DisplayLine(state.target);
    case StateKind::File:
        return "file of " + std::to_string(state.bytes.size()) + " bytes";
    case StateKind::Value:
        break;
    }
    // For a value, this tries text first, then a number, and falls back to the byte count.
    const RegistryValue value = AsRegistryValue(state);
    const std::string type = RegistryTypeName(state.type);
    if (const std::optional<std::string> text = RegistryText(value)) return type + " \"" + DisplayLine(*text) + "\"";
    if (const std::optional<uint64_t> number = RegistryNumber(value)) return type + " " + std::to_string(*number);
    return type + " of " + std::to_string(state.bytes.size()) + " bytes";
}

Place RegistryPlace(std::string hive, RegistryView view, std::string key, std::string value) {
    Place place;
    place.hive = std::move(hive);
    place.view = view;
    place.key = std::move(key);
    place.value = std::move(value);
    return place;
}

Place FilePlace(std::string path) {
    Place place;
    place.kind = PlaceKind::File;
    place.path = std::move(path);
    return place;
}

PlaceState StringState(uint32_t type, std::string_view text) {
    PlaceState state;
    state.kind = StateKind::Value;
    state.type = type;
    for (const char16_t unit : Wtf8ToUtf16(text)) {
        // Each UTF-16 unit is stored low byte first. For example, 'A' (0x0041) becomes bytes 41
        // 00.
        state.bytes += static_cast<char>(unit & 0xff);
        state.bytes += static_cast<char>(unit >> 8);
    }
    // Two zero bytes make a single UTF-16 null terminator.
    state.bytes.append(2, '\0');
    return state;
}

PlaceState DwordState(uint32_t number) {
    PlaceState state;
    state.kind = StateKind::Value;
    state.type = RegistryDwordType;
    // Writes four bytes, least significant first. For example, 0x01020304 becomes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) state.bytes += static_cast<char>((number >> shift) & 0xff);
    return state;
}

PlaceState LinkState(std::string target) {
    PlaceState state;
    state.kind = StateKind::Link;
    state.target = std::move(target);
    return state;
}
