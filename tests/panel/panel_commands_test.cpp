// The tolvanectl command line of each change the panel makes, and whether it needs the
// administrator: the lines its log shows and a console can repeat.

#include <gtest/gtest.h>

#include "panel/panel_commands.hpp"
#include "platform/base/windows_command_line.hpp"

namespace {

TEST(PanelCommands, EachChangeIsTheTolvanectlCommandOfItsWrite) {
    struct Case {
        PanelCommand command;
        const char* line;
        bool elevated;
    };
    const Case cases[] = {
        {SetCommand("C:\\rt\\rt.json", ArchTarget::X64), "tolvanectl set C:\\rt\\rt.json --arch x64", true},
        {SetCommand("C:\\Program Files\\rt.json", ArchTarget::Both),
         "tolvanectl set \"C:\\Program Files\\rt.json\" --arch both", true},
        {SetCommand("C:\\rt\\rt.json", ArchTarget::X86, true), "tolvanectl set C:\\rt\\rt.json --arch x86 --force", true},
        {LayerSwitchCommand("C:\\l\\l.json", false, RegistryView::Bits64, false),
         "tolvanectl layers disable C:\\l\\l.json --arch x64", true},
        {LayerSwitchCommand("C:\\l\\l.json", true, RegistryView::Bits32, false),
         "tolvanectl layers enable C:\\l\\l.json --arch x86", true},
        // HKCU is one key for both views, and the user's own.
        {LayerSwitchCommand("C:\\l\\l.json", true, RegistryView::Bits32, true), "tolvanectl layers enable C:\\l\\l.json --user",
         false},
        {FixCommand("active-missing-file", RegistryView::Bits32), "tolvanectl fix active-missing-file --arch x86", true},
        {FixCommand("env-runtime-json", std::nullopt), "tolvanectl fix env-runtime-json --arch both", true},
        {UndoCommand(), "tolvanectl undo", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.command.Line(), c.line);
        EXPECT_EQ(c.command.elevated, c.elevated) << c.line;
        // The line splits back into exactly the arguments the program is given.
        std::vector<std::string> split = SplitWindowsCommandLine(c.command.Line());
        split.erase(split.begin());
        EXPECT_EQ(split, c.command.arguments) << c.line;
    }
}

}  // namespace
