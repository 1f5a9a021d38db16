/*
 * Builds the variables one launch adds to the inherited environment. XR_RUNTIME_JSON is always
 * set. XR_ENABLE_API_LAYERS is set only when layers are requested, and it merges the inherited
 * list with the new layers without adding duplicates or empty entries.
 */
#include "catalogue/loader/launch_environment.hpp"

#include <algorithm>

namespace {

// Splits at every separator and keeps empty entries: "a;;b" gives "a", "", "b", and a trailing
// separator gives a final "". When find returns npos, substr takes the rest of the string.
std::vector<std::string_view> Entries(std::string_view list, char separator) {
    std::vector<std::string_view> entries;
    for (size_t begin = 0;;) {
        const size_t end = list.find(separator, begin);
        entries.push_back(list.substr(begin, end - begin));
        if (end == std::string_view::npos) return entries;
        begin = end + 1;
    }
}

}  // namespace

std::vector<EnvironmentSetting> LaunchEnvironment(std::string_view runtimeManifest, std::span<const std::string> layers,
                                                  const std::optional<std::string>& enabledLayers, char separator) {
    std::vector<EnvironmentSetting> settings = {{std::string(runtimeJsonVariable), std::string(runtimeManifest)}};
    if (layers.empty()) return settings;

    std::string list = enabledLayers.value_or("");
    std::vector<std::string> present;
    // An unset or empty inherited list is not split, because splitting "" would record one empty
    // name as present.
    if (!list.empty()) {
        for (const std::string_view entry : Entries(list, separator)) present.emplace_back(entry);
    }
    for (const std::string& layer : layers) {
        // Because present grows as layers are appended, a name repeated within `layers` is also
        // added only once: {"x", "x"} gives "x".
        if (std::find(present.begin(), present.end(), layer) != present.end()) continue;
        // No separator is doubled after an inherited list that already ends in one: "a;" plus "b"
        // gives "a;b".
        if (!list.empty() && list.back() != separator) list += separator;
        list += layer;
        present.push_back(layer);
    }
    settings.push_back({std::string(enableApiLayersVariable), list});
    return settings;
}
