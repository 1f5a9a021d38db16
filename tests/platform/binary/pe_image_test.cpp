/*
 * Checks ReadPeImage on stub DLLs and test programs. It reads the machine, DLL flag, exports,
 * forwarders, subsystem and embedded manifest. Bytes are damaged at known header offsets and the
 * test checks that each damage gets its own problem text. The tests also check that a paged
 * ByteSource gives the same results as a whole string. Every truncation and every overwritten
 * resource byte must stay within the file. RequestedExecutionLevel is tested alone on manifest
 * fragments, and together with ReadPeImage on whole programs.
 */
#include "platform/binary/pe_image.hpp"

#include <gtest/gtest.h>

#include "platform/binary/app_manifest.hpp"
#include "tests/support/doctor_fixture.hpp"

namespace {

uint32_t PeOffset(const std::string& bytes) {
    // Reads only the low two bytes of the little-endian header pointer at 0x3C. That is enough for
    // these small stubs.
    return static_cast<unsigned char>(bytes[0x3C]) | static_cast<unsigned char>(bytes[0x3D]) << 8;
}

TEST(ReadPeImage, ReadsTheMachineAndTheExportsOfRealDlls) {
    const struct {
        const char* stub;
        uint16_t machine;
        const char* exported;
    } cases[] = {
        {"negotiate_x64", PeMachineX64, "xrNegotiateLoaderRuntimeInterface"},
        {"plain_x64", PeMachineX64, "xrStubOtherFunction"},
        {"negotiate_x86", PeMachineX86, "xrNegotiateLoaderRuntimeInterface"},
        {"plain_x86", PeMachineX86, "xrStubOtherFunction"},
        {"decorated_x86", PeMachineX86, "xrNegotiateLoaderRuntimeInterface@8"},
    };
    for (const auto& c : cases) {
        const PeImage image = ReadPeImage(StubDllBytes(c.stub));
        EXPECT_EQ(image.problem, "") << c.stub;
        EXPECT_EQ(image.machine, c.machine) << c.stub;
        EXPECT_TRUE(image.isDll) << c.stub;
        EXPECT_EQ(image.exportNames, std::vector<std::string>{c.exported}) << c.stub;
        EXPECT_TRUE(image.Exports(c.exported)) << c.stub;
    }
    EXPECT_FALSE(ReadPeImage(StubDllBytes("decorated_x86")).Exports("xrNegotiateLoaderRuntimeInterface"))
        << "GetProcAddress does not find a decorated name under the plain one";
}

TEST(ReadPeImage, ReadsWhereAnExportIsForwarded) {
    const PeImage forwarding = ReadPeImage(StubDllBytes("forward_fwb_x64"));
    EXPECT_EQ(forwarding.problem, "");
    EXPECT_TRUE(forwarding.Exports("xrNegotiateLoaderRuntimeInterface"));
    // A forwarder is read as "module.function", here pointing into fwb.
    EXPECT_EQ(forwarding.ForwarderOf("xrNegotiateLoaderRuntimeInterface"), "fwb.xrNegotiateLoaderRuntimeInterface");
    EXPECT_EQ(ReadPeImage(StubDllBytes("negotiate_x64")).ForwarderOf("xrNegotiateLoaderRuntimeInterface"), std::nullopt)
        << "it holds the function itself";
}

TEST(ReadPeImage, ReadsAFileAPageAtATimeAsItReadsBytes) {
    for (const char* stub : {"negotiate_x64", "forward_rt_x64", "needs_b_x86"}) {
        const std::string bytes = StubDllBytes(stub);
        BytesInMemory source(bytes);
        // Each field compared must match, so paging over BytesInMemory adds and loses nothing.
        const PeImage paged = ReadPeImage(source), whole = ReadPeImage(bytes);
        EXPECT_EQ(paged.problem, whole.problem) << stub;
        EXPECT_EQ(paged.exportNames, whole.exportNames) << stub;
        EXPECT_EQ(paged.forwarders, whole.forwarders) << stub;
        EXPECT_EQ(paged.manifest, whole.manifest) << stub;
    }
}

TEST(ReadPeImage, ReadsAnotherMachineFromTheHeader) {
    std::string bytes = StubDllBytes("negotiate_x64");
    // The machine field follows the four-byte PE signature. 0x64 then 0xAA reads little-endian as
    // 0xAA64, and PeMachineArm64 is expected for it. Exports are still read, so the machine does
    // not gate parsing.
    const uint32_t machineAt = PeOffset(bytes) + 4;
    bytes[machineAt] = '\x64';
    bytes[machineAt + 1] = '\xAA';
    const PeImage image = ReadPeImage(bytes);
    EXPECT_EQ(image.machine, PeMachineArm64);
    EXPECT_TRUE(image.Exports("xrNegotiateLoaderRuntimeInterface"));
}

TEST(ReadPeImage, SaysWhyBytesAreNoImage) {
    const std::string dll = StubDllBytes("negotiate_x64");
    const uint32_t pe = PeOffset(dll);
    std::string farPointer = dll;
    // A header pointer near the top of the 32-bit range must give "no PE signature".
    farPointer.replace(0x3C, 4, std::string("\xF0\xFF\xFF\xFF", 4));
    std::string badMagic = dll;
    // pe + 24 is the optional header's magic: a 4-byte signature plus a 20-byte file header before
    // it. 7 is neither PE32 nor PE32+.
    badMagic[pe + 24] = '\x07';
    const struct {
        const char* label;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"an empty file", "", "no MZ signature"},
        {"a text file", "{\"file_format_version\": \"1.0.0\"}", "no MZ signature"},
        {"a DOS header alone", "MZ" + std::string(62, '\0'), "no PE signature"},
        {"a pointer past the end", farPointer, "no PE signature"},
        {"an unknown optional header", badMagic, "the optional header has an unknown format"},
        {"cut inside the optional header", dll.substr(0, pe + 40), "the optional header is cut short"},
        {"cut after the headers", dll.substr(0, 1024), "the export table lies outside the file"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadPeImage(c.bytes).problem, c.problem) << c.label;
}

TEST(ReadPeImage, EveryCutOfARealDllIsReadWithinItsBytes) {
    // Under the sanitizers a read past a cut shows. A cut either leaves the export table whole or
    // is reported: it never passes for a DLL without exports.
    const std::string dll = StubDllBytes("negotiate_x86");
    // Counts the cuts that read without a problem. Size 0 always fails, so fewer than all cuts can
    // pass. Some cuts must pass, where only bytes after the export table are lost.
    size_t whole = 0;
    for (size_t size = 0; size < dll.size(); ++size) {
        const PeImage image = ReadPeImage(std::string_view(dll).substr(0, size));
        if (!image.problem.empty()) continue;
        EXPECT_TRUE(image.Exports("xrNegotiateLoaderRuntimeInterface")) << size;
        ++whole;
    }
    EXPECT_GT(whole, 0u);
    EXPECT_LT(whole, dll.size());
}

TEST(PeMachineName, NamesTheMachinesPeopleKnow) {
    EXPECT_EQ(PeMachineName(PeMachineX64), "x64");
    EXPECT_EQ(PeMachineName(PeMachineX86), "x86");
    EXPECT_EQ(PeMachineName(PeMachineArm64), "ARM64");
    EXPECT_EQ(PeMachineName(PeMachineArm), "ARM");
    // An unknown machine is shown in hex with 0x.
    EXPECT_EQ(PeMachineName(0x5064), "machine 0x5064");
}

}  // namespace

namespace {

// Real programs of both machines and subsystems: what `run` reads before it starts one.
TEST(ReadPeImage, ReadsAProgramsSubsystemAndTheRightsItsManifestAsksFor) {
    const struct {
        const char* program;
        uint16_t machine;
        uint16_t subsystem;
        const char* level;
    } cases[] = {
        {"report_console_x64.exe", PeMachineX64, PeSubsystemWindowsCui, ""},
        {"report_window_x64.exe", PeMachineX64, PeSubsystemWindowsGui, "requireAdministrator"},
        {"report_console_x86.exe", PeMachineX86, PeSubsystemWindowsCui, "highestAvailable"},
    };
    for (const auto& c : cases) {
        const PeImage image = ReadPeImage(TestProgramBytes(c.program));
        EXPECT_EQ(image.problem, "") << c.program;
        EXPECT_EQ(image.machine, c.machine) << c.program;
        EXPECT_FALSE(image.isDll) << c.program;
        EXPECT_EQ(image.subsystem, c.subsystem) << c.program;
        EXPECT_EQ(RequestedExecutionLevel(image.manifest), c.level) << c.program << "\n" << image.manifest;
    }
}

TEST(ReadPeImage, ADamagedResourceDirectoryIsReadWithinTheFile) {
    const std::string program = TestProgramBytes("report_window_x64.exe");
    const size_t at = program.find("<?xml");
    ASSERT_NE(at, std::string::npos);
    // Each byte of the resource tree before the manifest's text overwritten in turn: whatever a
    // damaged entry points at, what is read lies inside the file.
    const std::string whole = ReadPeImage(program).manifest;
    // Starts at 0 when the manifest text lies within the first 512 bytes.
    const size_t treeStart = at > 512 ? at - 512 : 0;
    for (size_t i = treeStart; i < at; ++i) {
        std::string damaged = program;
        damaged[i] = static_cast<char>(0xFF);
        const PeImage image = ReadPeImage(damaged);
        // A manifest found in the damaged file must be a run of its own bytes. An empty manifest
        // passes too.
        EXPECT_NE(damaged.find(image.manifest), std::string::npos) << "byte " << i;
    }
    EXPECT_NE(whole.find("requireAdministrator"), std::string::npos);
}

TEST(RequestedExecutionLevel, FindsTheElementAndItsLevel) {
    const struct {
        const char* manifest;
        const char* level;
    } cases[] = {
        {"", ""},
        {"<assembly><trustInfo><security><requestedPrivileges>"
         "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"
         "</requestedPrivileges></security></trustInfo></assembly>",
         "asInvoker"},
        {"<v3:requestedExecutionLevel uiAccess='false' level = 'requireAdministrator' />", "requireAdministrator"},
        {"<requestedExecutionLevel\r\n    level=\"highestAvailable\">", "highestAvailable"},
        {"<!-- <requestedExecutionLevel level=\"requireAdministrator\"/> -->", ""},
        {"<!-- <requestedExecutionLevel level=\"requireAdministrator\"/> --><requestedExecutionLevel level=\"asInvoker\"/>",
         "asInvoker"},
        {"<requestedExecutionLevelX level=\"requireAdministrator\"/>", ""},
        {"<requestedExecutionLevel uiAccess=\"level='x'\" level=\"asInvoker\"/>", "asInvoker"},
        {"<requestedExecutionLevel level=\"unclosed", ""},
    };
    // The cases cover several edge forms. Comments are skipped, namespace prefixes and single
    // quotes are accepted, and spaces may surround "=". A longer element name does not match,
    // "level=" inside another attribute's value is ignored, and an unclosed value gives nothing.
    for (const auto& c : cases) EXPECT_EQ(RequestedExecutionLevel(c.manifest), c.level) << c.manifest;
}

}  // namespace
