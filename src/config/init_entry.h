// The process-wide initialiser ring: modules register an init and an exit
// function; the application runs them in registration order at start-up and
// undoes them in reverse order at exit.
#pragma once

struct InitEntry {
    int state = 0;  // 0 not run, 1 init running or failed, 2 init done
    bool (*init)() = nullptr;
    void (*exit)() = nullptr;
    InitEntry* next = nullptr;
};

// Appends the entry to the ring; it becomes the ring's handle.
void RegisterInitEntry(InitEntry* entry);
// Runs the init functions of a ring that has not run yet, in registration
// order; stops at the first failing one and returns false.
bool RunInitEntries();
// Calls the exit functions of the entries whose init completed, last first.
void RunExitEntries();
// Forgets every registered entry (tests build rings of their own).
void ResetInitEntries();
