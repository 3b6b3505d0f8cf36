#include "foundation/program_role.h"

#include <atomic>

namespace {
// Worker threads (spelling, mail, the server-extension client) may read the
// role, so it is atomic although it is written once at start-up.
std::atomic<ProgramRole> role{ProgramRole::Author};
} // namespace

ProgramRole CurrentProgramRole() { return role.load(std::memory_order_relaxed); }

void SetProgramRole(ProgramRole newRole) { role.store(newRole, std::memory_order_relaxed); }
