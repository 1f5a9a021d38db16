#pragma once
// The registry's two views of HKEY_LOCAL_MACHINE\Software on 64-bit Windows: 64-bit programs
// see the 64-bit one unless they ask; 32-bit programs see the 32-bit one, which a 64-bit
// program reaches under Software\WOW6432Node or with KEY_WOW64_32KEY.

// A system without views (Linux) has one, Machine: every application reads the same files.

#include "platform/base/machine_arch.hpp"

enum class RegistryView { Bits64, Bits32, Machine };

// "x64" or "x86": the applications that read the view, as every output names it; for Machine,
// the machine as the OpenXR loader names it ("x86_64").
inline const char* ViewArch(RegistryView view) {
    if (view == RegistryView::Machine) return MachineArchName();
    return view == RegistryView::Bits32 ? "x86" : "x64";
}
