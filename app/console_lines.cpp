#include "app/console_lines.hpp"

#include "platform/base/text.hpp"
#include "res/product_info.hpp"

std::vector<std::string> ListingLines(const TAvailableRuntimes& runtimes, const std::string& executable) {
    std::vector<std::string> lines = {product::VersionLine, product::CopyrightLine, product::WebAddress, ""};
    if (runtimes.empty()) {
        lines.push_back("Available OpenXR not found!");
    } else {
        lines.push_back("Available OpenXR indexes:");
        // A name comes from a file anyone may have written: a line break in it would print an
        // entry of its own, an escape sequence would reach the terminal.
        for (size_t i = 0; i < runtimes.size(); ++i) {
            lines.push_back(std::to_string(i) + " : " + DisplayLine(runtimes[i].Name) +
                            (runtimes[i].Active ? " [ACTIVE]" : ""));
        }
    }
    // The example always shows index 1, whatever the list holds; the path is never quoted.
    lines.insert(lines.end(), {"", "Usage: To set active OpenXR use available index as param", "", "Example:",
                               executable + " 1", "", "Press Return to Exit"});
    return lines;
}
