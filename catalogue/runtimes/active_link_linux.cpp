#include "catalogue/runtimes/active_link.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "catalogue/loader/xdg_search.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/real_path.hpp"

namespace {

constexpr uint64_t manifestReadLimit = 16u << 20;

[[noreturn]] void RaiseWriteError(const std::string& what, const std::string& path, int error) {
    throw EFileWriteError("Unable to " + what + " \"" + path + "\": " + std::strerror(error), error);
}

void MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) RaiseWriteError("create the folder", part, errno);
        if (slash == std::string::npos) return;
    }
}

std::string RealPath(const std::string& path) { return ResolvedPath(path).value_or(path); }

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A copy of a manifest that stays where it is loses nothing when it is replaced.
bool IsCopyOfKnown(const std::string& path, const std::vector<std::string>& knownManifests) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path, manifestReadLimit);
    } catch (const Exception&) {
        return false;
    }
    const std::string real = RealPath(path);
    for (const std::string& known : knownManifests) {
        if (RealPath(known) == real) continue;
        try {
            if (ReadFileBytes(known, manifestReadLimit) == bytes) return true;
        } catch (const Exception&) {
        }
    }
    return false;
}

// A name beside `path` that is free now: "kept-<stamp>-<name>", then "-2", "-3", ...
std::string KeptName(const std::string& folder, const std::string& name) {
    const std::string stamp = UtcStamp();
    for (int n = 1;; ++n) {
        std::string candidate = folder + "/kept-" + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + "-" + name;
        struct stat status;
        if (lstat(candidate.c_str(), &status) != 0) return candidate;
    }
}

}  // namespace

void MakeActiveFolder(const std::string& folder) { MakeFolders(folder); }

ActiveLinkWrite WriteActiveLinks(const std::string& folder, const std::string& manifestPath, std::string_view arch,
                                 const std::vector<std::string>& knownManifests) {
    MakeFolders(folder);
    ActiveLinkWrite result;
    const std::string names[] = {ArchActiveFileName(arch), std::string(ActiveFileName)};
    // Choosing the regular file that one of the names holds: it is kept under its own name
    // first, and the links point there, never at themselves.
    std::string target = manifestPath;
    const std::string targetReal = RealPath(manifestPath);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || RealPath(path) != targetReal) continue;
        const std::string kept = KeptName(folder, name);
        if (link(path.c_str(), kept.c_str()) != 0) RaiseWriteError("keep the file", path, errno);
        result.kept.push_back({path, kept});
        target = kept;
        break;
    }
    std::vector<std::string> temporaries;
    // Every new link is made before the first name is replaced: a folder that refuses is found
    // before anything has changed.
    for (const std::string& name : names) {
        const std::string temporary =
            folder + "/." + name + ".tolvane-" + std::to_string(getpid()) + "-" + std::to_string(temporaries.size());
        unlink(temporary.c_str());
        if (symlink(target.c_str(), temporary.c_str()) != 0) {
            const int error = errno;
            for (const std::string& made : temporaries) unlink(made.c_str());
            RaiseWriteError("create the link", folder + "/" + name, error);
        }
        temporaries.push_back(temporary);
    }
    // On failure nothing this call made stays: its links not yet renamed, the files it kept
    // (the names they came from still hold them).
    const auto discard = [&](size_t from) {
        for (size_t j = from; j < temporaries.size(); ++j) unlink(temporaries[j].c_str());
        for (const KeptFile& kept : result.kept) unlink(kept.to.c_str());
    };
    // Both names or neither: loaders from 1.0.29 take the first, older ones the second, and a
    // name that cannot be replaced (a folder of that name) is found before either changes.
    for (const std::string& name : names) {
        struct stat status;
        if (lstat((folder + "/" + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            discard(0);
            RaiseWriteError("replace", folder + "/" + name, EISDIR);
        }
    }
    // What the first name held, under a second name until the last is replaced, so that it can
    // be put back when a later rename fails.
    const std::string first = folder + "/" + names[0];
    const std::string previous = folder + "/." + names[0] + ".tolvane-previous-" + std::to_string(getpid());
    unlink(previous.c_str());
    struct stat firstStatus;
    const bool hadFirst = lstat(first.c_str(), &firstStatus) == 0 && link(first.c_str(), previous.c_str()) == 0;
    const auto takeBack = [&] {
        if (!result.written.empty() && hadFirst) rename(previous.c_str(), first.c_str());
        else if (!result.written.empty()) unlink(first.c_str());
        else if (hadFirst) unlink(previous.c_str());
    };
    for (size_t i = 0; i < temporaries.size(); ++i) {
        const std::string path = folder + "/" + names[i];
        struct stat status;
        const bool keptAlready = !result.kept.empty() && result.kept.front().from == path;
        if (!keptAlready && lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            !IsCopyOfKnown(path, knownManifests)) {
            // A second name for the same file: the old name keeps it until the rename below.
            const std::string kept = KeptName(folder, names[i]);
            if (link(path.c_str(), kept.c_str()) != 0) {
                const int error = errno;
                discard(i);
                takeBack();
                RaiseWriteError("keep the file", path, error);
            }
            result.kept.push_back({path, kept});
        }
        if (rename(temporaries[i].c_str(), path.c_str()) != 0) {
            const int error = errno;
            discard(i);
            takeBack();
            RaiseWriteError("replace", path, error);
        }
        result.written.push_back(path);
    }
    if (hadFirst) unlink(previous.c_str());
    return result;
}
