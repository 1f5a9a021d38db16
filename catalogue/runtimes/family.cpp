#include "catalogue/runtimes/family.hpp"

#include <string>

#include "platform/base/text.hpp"

namespace {

struct FamilyRow {
    std::string_view keyword;
    std::string_view secondKeyword;  // empty when one keyword is enough
    int32_t iconIndex;
    std::string_view familyName;
};

// The order is part of the result: "meta" is asked before "steam" although its picture came
// last to the image list, so it has slot 6 while standing second here.
constexpr FamilyRow familyRows[] = {
    {"oculus", "", 0, "oculus"},
    {"meta", "", 6, "meta"},
    {"steam", "", 1, "steam"},
    {"virtual", "desktop", 2, "virtual-desktop"},
    {"mixed", "reality", 3, "mixed-reality"},
    {"vive", "", 4, "vive"},
    {"varjo", "", 5, "varjo"},
};

}  // namespace

int32_t RuntimeFamilyIconIndex(std::string_view displayName) {
    const std::string lower = LowerCase(displayName);
    for (const FamilyRow& row : familyRows) {
        if (!ContainsText(lower, row.keyword)) continue;
        if (!row.secondKeyword.empty() && !ContainsText(lower, row.secondKeyword)) continue;
        return row.iconIndex;
    }
    return -1;
}

std::optional<std::string_view> RuntimeFamilyName(int32_t iconIndex) {
    for (const FamilyRow& row : familyRows) {
        if (row.iconIndex == iconIndex) return row.familyName;
    }
    return std::nullopt;
}
