/* DLLs that a runtime library imports, for the tests that follow its imports: tlvdep_b imports
 * only the system's DLLs, tlvdep_a imports tlvdep_b as well. Each file's name is the one its
 * importers name, so a test places the x64 or the x86 build under that name. */

#ifdef DEPENDENCY_A
int tlvdepB(void);
__declspec(dllexport) int tlvdepA(void) { return tlvdepB() + 1; }
#else
__declspec(dllexport) int tlvdepB(void) { return 41; }
#endif
