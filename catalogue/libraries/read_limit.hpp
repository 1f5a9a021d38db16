#pragma once
// What reading one library may take, whatever the file's size (the manifests' bound): the
// readers take only the ranges their format places (headers, import, export and dynamic
// tables), a few kilobytes for most libraries, so that a link to an endless pseudo-file
// (/proc/self/pagemap) or a library of a gigabyte costs no more than a small one.

#include <cstdint>

inline constexpr uint64_t LibraryReadLimit = uint64_t{16} << 20;
