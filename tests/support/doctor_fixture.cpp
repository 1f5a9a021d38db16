#include "tests/support/doctor_fixture.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/base/text.hpp"
#include "tests/support/runtime_fixture.hpp"

std::string DoctorFiles::Path(std::string_view relative) const {
#ifdef _WIN32
    return dir.PathOf(relative);
#else
    return "/" + dir.PathOf(relative);
#endif
}

std::string DoctorFiles::Write(std::string_view relative, std::string_view bytes) const {
    dir.Write(relative, bytes);
    return Path(relative);
}

std::string DoctorFiles::WriteManifest(std::string_view relative, std::string_view name, std::string_view library,
                                       std::string_view runtimeExtra, bool formatVersion) const {
    std::string text = "{\n";
    if (formatVersion) text += "  \"file_format_version\": \"1.0.0\",\n";
    text += "  \"runtime\": {\n    \"name\": " + JsonQuoted(name) + ",\n    \"library_path\": " + JsonQuoted(library);
    text += runtimeExtra;
    text += "\n  }\n}\n";
    return Write(relative, text);
}

std::string DoctorFiles::CopyStub(std::string_view stub, std::string_view relative) const {
    return Write(relative, StubDllBytes(stub));
}

std::string TestProgramPath(std::string_view fileName) {
#ifdef _WIN32
    const std::string folder = std::string("Z:") + TEST_DLL_DIR;  // Wine's drive for the Unix root
#else
    const std::string folder = TEST_DLL_DIR;
#endif
    return folder + "/" + std::string(fileName);
}

std::string TestProgramBytes(std::string_view fileName) {
    std::ifstream in(TestProgramPath(fileName), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) throw std::runtime_error("no test file " + std::string(fileName));
    return bytes;
}

std::string StubDllBytes(std::string_view stub) { return TestProgramBytes("stub_" + std::string(stub) + ".dll"); }
