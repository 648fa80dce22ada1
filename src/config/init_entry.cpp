// The process-wide initialiser ring.
#include "config/init_entry.h"

#include <vector>

namespace {
// Its next is the first entry, so the ring is appended to and entered without a walk; each entry's
// state tells RunExitEntries how far RunInitEntries got.
InitEntry* g_ringHandle = nullptr;  // the most recently registered entry

InitEntry* FirstEntry() { return g_ringHandle ? g_ringHandle->next : nullptr; }
}  // namespace

void RegisterInitEntry(InitEntry* entry) {
    if (!g_ringHandle) {
        entry->next = entry;
    } else {
        entry->next = g_ringHandle->next;
        g_ringHandle->next = entry;
    }
    g_ringHandle = entry;
}

bool RunInitEntries() {
    InitEntry* first = FirstEntry();
    if (!first || first->state != 0) return true;
    InitEntry* entry = first;
    // The ring has no end marker: the walk ends on meeting the first entry again, by then in state
    // 2.
    while (entry->state != 2) {
        entry->state = 1;
        if (entry->init && !entry->init()) return false;
        entry->state = 2;
        entry = entry->next;
    }
    return true;
}

void RunExitEntries() {
    InitEntry* first = FirstEntry();
    if (!first) return;
    std::vector<InitEntry*> done;
    InitEntry* entry = first;
    do {
        // Init stopped here: with states 2, 1, 0 the second entry is reset and only the first
        // one's exit runs.
        if (entry->state != 2) {
            entry->state = 0;
            break;
        }
        done.push_back(entry);
        entry = entry->next;
    } while (entry != first);
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        (*it)->state = 0;
        if ((*it)->exit) (*it)->exit();
    }
}

void ResetInitEntries() { g_ringHandle = nullptr; }
