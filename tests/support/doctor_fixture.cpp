/*
 * Builds the doctor's test files in a TempDir: paths in a fully qualified form, files with exact
 * bytes, runtime manifests assembled as JSON text, and copies of the stub DLLs read from the
 * build's test folder. WithDelayLoadedDll patches a PE image in memory, placing a delay-load
 * descriptor in the zero bytes after the section table.
 */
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
    // A second slash before the absolute path, so "/tmp/x" becomes "//tmp/x".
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
    // JsonQuoted quotes name and library; runtimeExtra goes in as raw text, so it must bring its
    // own leading comma.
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
    // An empty read covers both a missing file and an empty one.
    if (bytes.empty()) throw std::runtime_error("no test file " + std::string(fileName));
    return bytes;
}

namespace {

uint32_t Field(const std::string& bytes, size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

void SetField(std::string& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string StubDllBytes(std::string_view stub) { return TestProgramBytes("stub_" + std::string(stub) + ".dll"); }

std::string DependencyDllBytes(std::string_view dependency) {
    return TestProgramBytes("deps/" + std::string(dependency) + ".dll");
}

std::string WithDelayLoadedDll(std::string dll, std::string_view name) {
    // e_lfanew sits at 0x3C; the COFF header follows the 4-byte PE signature.
    const size_t coff = Field(dll, 0x3C, 4) + 4;
    const size_t optional = coff + 20;
    // Optional header start plus SizeOfOptionalHeader (COFF offset 16) plus NumberOfSections
    // (offset 2) times 40-byte section headers.
    const size_t sectionsEnd = optional + Field(dll, coff + 16, 2) + Field(dll, coff + 2, 2) * 40;
    // Magic 0x20B marks PE32+, whose data directories start at 112 instead of 96.
    const bool plus = Field(dll, optional, 2) == 0x20B;
    const size_t headersSize = Field(dll, optional + 60, 4);
    // Rounded up to 16: a section table ending at 0x1F8 puts the table at 0x200.
    const size_t table = (sectionsEnd + 15) / 16 * 16;
    const size_t nameAt = table + 64;  // after the descriptor and the empty one that ends the table
    // Refuses unless the name and its null fit within SizeOfHeaders and every byte from the
    // section table's end up to there is zero.
    if (nameAt + name.size() + 1 > headersSize || dll.find_first_not_of('\0', sectionsEnd) < nameAt + name.size() + 1)
        throw std::runtime_error("no room for a delay-load table in the headers");
    // The attributes field; 1 makes every address in the descriptor relative to the image base.
    SetField(dll, table, 1);  // the addresses are relative to the image base
    SetField(dll, table + 4, static_cast<uint32_t>(nameAt));
    // The name's terminating null is one of the zero bytes checked above.
    dll.replace(nameAt, name.size(), name);
    // Data directory 13, the delay-import one, each directory entry being 8 bytes of address and
    // size.
    const size_t directory = optional + (plus ? 112 : 96) + 13 * 8;
    SetField(dll, directory, static_cast<uint32_t>(table));
    // 64 bytes: the descriptor and the all-zero one that ends the table, 32 bytes each.
    SetField(dll, directory + 4, 64);
    return dll;
}
