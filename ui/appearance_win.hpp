#pragma once

// The program's look, chosen once at start-up before any window exists: dark when the user's
// Windows app mode is dark (where the system supports dark desktop programs and high contrast
// is off), the standard light look otherwise. A failure leaves the light look, silently.
void ApplyAppearance() noexcept;
