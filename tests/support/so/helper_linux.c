/* The library that fake_needs_helper.so lists in DT_NEEDED. */
__attribute__((visibility("default"))) int tolvane_helper_value(void) { return 1; }
