#pragma once
// The panel's life: its window opened, then messages and the registry's changes until it is
// closed. Returns the process's exit code.

int RunPanel();
