#pragma once
// How the OpenXR loader (1.0.20) reads the paths it is given, as text: the "ActiveRuntime" list,
// a manifest's "library_path", and where a 32-bit application's file accesses really go.
// Nothing here asks the file system.

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/registry_view.hpp"

// "ActiveRuntime" is read as a list separated by ";" (AddFilesInPath); empty parts drop out.
// LoaderPathList("C:\\a.json;;C:\\b.json") == {"C:\\a.json", "C:\\b.json"}.
std::vector<std::string> LoaderPathList(std::string_view text);

// A path that names the same file whatever an application's current folder and drive are:
// "C:\\..." or "C:/...", or one that starts with two separators (a network share, "\\\\?\\").
// It is also what std::filesystem's is_absolute means on Windows, which the loader asks of
// "library_path".
bool IsFullyQualifiedPath(std::string_view path);

// Ends in ".json" exactly: letter case counts, and nothing may follow (not even a blank).
bool HasJsonSuffix(std::string_view path);

// Every byte is below 0x80.
bool IsAscii(std::string_view text);

enum class LibraryPathKind {
    Bare,      // no separator: looked up on the DLL search path
    Absolute,  // used as it is
    Relative,  // taken from the manifest's folder
};

LibraryPathKind KindOfLibraryPath(std::string_view libraryPath);

// The library's path for a Relative "library_path", as the loader builds it with
// std::filesystem: the manifest's parent folder, a backslash, the library path; a library path
// that starts with one separator keeps only the manifest's drive.
// LibraryBesideManifest("C:\\rt\\m.json", ".\\bin\\rt.dll") == "C:\\rt\\.\\bin\\rt.dll".
std::string LibraryBesideManifest(std::string_view manifestPath, std::string_view libraryPath);

// A relative or absolute "library_path" in the form list shows it, for people: "/" written as
// "\\", a relative one after the manifest's folder without its leading ".\\".
// ShownLibraryPath("C:\\rt\\m.json", "./bin/rt.dll") == "C:\\rt\\bin\\rt.dll".
std::string ShownLibraryPath(std::string_view manifestPath, std::string_view libraryPath);

// The file a bare library name stands for in a folder: LoadLibrary adds ".dll" to a name
// without a point. BareLibraryFileName("runtime") == "runtime.dll".
std::string BareLibraryFileName(std::string_view name);

// Where an application of `view` really reaches `path`: for 32-bit applications the system
// redirects <windows>\System32 to <windows>\SysWOW64 and <windows>\Sysnative to
// <windows>\System32. `windowsFolder` is the Windows folder ("C:\\windows"); letter case does
// not count in the match.
std::string PathForView(std::string_view path, RegistryView view, std::string_view windowsFolder);
