/*
 * Searches PATH for a program, reports the set-ID bits of a file and of this process, sets
 * environment variables, and replaces the process with execv. All of this acts on the process
 * itself, so variables set before ExecProgram reach the new program.
 */
#include "platform/os/program_exec_linux.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/errors.hpp"

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    // stat follows links; access asks whether this process may execute the file.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
    for (size_t begin = 0;;) {
        const size_t end = folders.find(':', begin);
        std::string folder = folders.substr(begin, end - begin);
        // For PATH "/usr/bin::/bin" the folders tried are "/usr/bin", "." and "/bin". With end at
        // npos, the last substr takes the rest of the string.
        if (folder.empty()) folder = ".";  // an empty entry is the current folder, as for execvp
        const std::string candidate = folder + "/" + program;
        if (IsExecutableFile(candidate)) return candidate;
        if (end == std::string::npos) return std::nullopt;
        begin = end + 1;
    }
}

std::string SetIdBit(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return "";
    // When both bits are set, setuid is reported rather than setgid.
    if (status.st_mode & S_ISUID) return "setuid";
    // setgid without group execution marks mandatory locking, not a change of group.
    if ((status.st_mode & S_ISGID) && (status.st_mode & S_IXGRP)) return "setgid";
    return "";
}

bool RunsSetId() { return getuid() != geteuid() || getgid() != getegid(); }

void SetProcessVariable(const std::string& name, const std::string& value) {
    if (setenv(name.c_str(), value.c_str(), 1) != 0)
        throw Exception("Failed to set " + name + ": " + std::strerror(errno));
}

void ExecProgram(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execv needs the list to end with a null pointer. The pointers stay valid because arguments
    // outlives the call.
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // execv returns only when it has failed, with errno set.
    throw Exception("Failed to start \"" + path + "\": " + std::strerror(errno));
}
