// Start-up's phases timed, for the benchmarks: a build configured with
// TAVRELLE_STARTUP_PHASES=ON writes "PHASE <ms since main> <name>"
// to standard error at each mark (on Windows the first mark also gives the
// time from the process's creation to main). There, TAVRELLE_PHASES_SERIAL=1
// in the environment makes the update fetch as it used to be, inside the
// creation handler, for a before and after in one build. Any other build
// compiles all this away.
#pragma once

#ifdef TAVRELLE_STARTUP_PHASES
void markStartupPhase(const char* phase, int detail = -1);
bool startupPhasesSerial();
#else
inline void markStartupPhase(const char*, int = -1)
{
}
inline bool startupPhasesSerial()
{
    return false;
}
#endif
