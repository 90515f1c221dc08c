// Start-up's phases timed, for the benchmarks: a build configured with
// TAVRELLE_STARTUP_PHASES=ON writes "PHASE <ms since main> <name>"
// to standard error at each mark (on Windows the first mark also gives the
// time from the process's creation to main). Any other build compiles the
// marks away.
#pragma once

#ifdef TAVRELLE_STARTUP_PHASES
void markStartupPhase(const char* phase, int detail = -1);
#else
inline void markStartupPhase(const char*, int = -1) {}
#endif
