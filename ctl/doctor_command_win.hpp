#pragma once

#include "ctl/command.hpp"

// `tolvanectl doctor [--arch x64|x86|both] [--json]`.
CommandSpec DoctorCommand();
