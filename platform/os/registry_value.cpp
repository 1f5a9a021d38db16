#include "platform/os/registry_value.hpp"

#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"

std::u16string RegistryUnits(const std::vector<uint8_t>& data) {
    std::u16string units((data.size() + 1) / 2, u'\0');
    for (size_t i = 0; i < data.size(); ++i) {
        units[i / 2] = static_cast<char16_t>(units[i / 2] | (data[i] << (i % 2 == 0 ? 0 : 8)));
    }
    return units;
}

std::string RegistryStringText(std::string_view name, const std::optional<RegistryValue>& value) {
    if (!value || value->data.empty()) return "";
    if (value->type != RegistryStringType && value->type != RegistryExpandStringType)
        throw ERegistryException("Invalid registry data type: \"" + std::string(name) + "\"");
    std::u16string units = RegistryUnits(value->data);
    // Strings are not required to be stored with their null, and one stored with several keeps
    // all but the last: only one is dropped.
    if (!units.empty() && units.back() == u'\0') units.pop_back();
    return Utf16ToWtf8(units);  // a path written back must be the one read
}
