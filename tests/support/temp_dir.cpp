/*
 * Gives each test a fresh folder under the system temp folder, hands out full paths inside it as
 * UTF-8 text, and deletes the whole tree when destroyed. Relative paths are read as UTF-8 bytes
 * whatever the locale.
 */
#include "tests/support/temp_dir.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

fs::path Utf8Path(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    // The tick count plus a process-wide atomic counter keeps two folders made in the same tick,
    // even on different threads, apart.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root = fs::temp_directory_path() /
           ("tolvane-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(root);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root, ignored);
}

std::string TempDir::Write(std::string_view relative, std::string_view bytes) const {
    const fs::path file = root / Utf8Path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failure to open or to write both throw.
    if (!out) throw std::runtime_error("cannot write " + PathText(file));
    return PathText(file);
}

std::string TempDir::PathOf(std::string_view relative) const {
    return PathText(root / Utf8Path(relative));
}
