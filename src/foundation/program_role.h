#pragma once
// The role the running program plays with the shared engine. The authoring
// program and the reader are built from the same document model, text
// engine, views, frames, printer and converters; the few places where the
// reader behaves differently (no editing, no saving, no undo, frames that
// keep their authored layout...) ask this role at run time, so that one
// build of the engine is tested in both roles.
//
// Each program's main() sets the role once at start-up, before it creates
// any document or window; the default is the author. The installer never
// asks. Tests switch roles with ScopedProgramRole.

enum class ProgramRole { Author, Reader };

ProgramRole CurrentProgramRole();
void SetProgramRole(ProgramRole role);

// Shorthand for the checks of the shared engine.
inline bool IsReaderRole() { return CurrentProgramRole() == ProgramRole::Reader; }

// Plays a role for the lifetime of the scope and restores the previous one.
class ScopedProgramRole {
public:
  explicit ScopedProgramRole(ProgramRole role) : previous_(CurrentProgramRole()) {
    SetProgramRole(role);
  }
  ~ScopedProgramRole() { SetProgramRole(previous_); }
  ScopedProgramRole(const ScopedProgramRole&) = delete;
  ScopedProgramRole& operator=(const ScopedProgramRole&) = delete;

private:
  ProgramRole previous_;
};
