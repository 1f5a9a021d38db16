#pragma once
// Whether this process runs above medium integrity: elevated, as an administrator's prompt or
// a program started with "Run as administrator" is. Programs it starts inherit that level.

// The test that the OpenXR loader makes before it ignores its variables: the integrity level's
// RID above SECURITY_MANDATORY_MEDIUM_RID. False when the token cannot be read.
bool RunsAboveMediumIntegrity();
