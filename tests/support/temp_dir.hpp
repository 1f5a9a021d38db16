#pragma once
// A fresh folder for one test's files, removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return root; }

    // Writes `bytes` exactly (no line-break translation) to `relative`, creating its folders,
    // and returns the file's full path as UTF-8 text.
    std::string Write(std::string_view relative, std::string_view bytes) const;

    // The full path of `relative` as UTF-8 text, whether or not it exists.
    std::string PathOf(std::string_view relative) const;

private:
    std::filesystem::path root;
};
