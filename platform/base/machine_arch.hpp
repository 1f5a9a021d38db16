#pragma once
// The machine this program was built for, named as the OpenXR loader names it in
// "active_runtime.<arch>.json" (its "Architecture/ABI Identifiers" table): "x86_64", "i686",
// "aarch64", "armv7a-vfp", ...

inline const char* MachineArchName() {
#if defined(__x86_64__) && defined(__ILP32__)
    return "x32";
#elif defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__i386__) || defined(_M_IX86)
    return "i686";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "aarch64";
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
    return "armv7a-vfp";
#elif defined(__arm__)
    return "armv5te";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return "ppc64el";
#elif defined(__powerpc64__)
    return "ppc64";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#else
    return "unknown";
#endif
}
