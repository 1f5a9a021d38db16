#pragma once
// Registry values as the registry stores them, for tests that hand the catalogue's cores a
// reading instead of a registry.

#include <cstdint>
#include <string_view>

#include "platform/os/registry_value.hpp"

// A string value: UTF-16LE, with one terminating null unless not.
RegistryValue StringValue(std::string_view text, uint32_t type = RegistryStringType, bool terminated = true);
RegistryValue DwordValue(uint32_t value);
