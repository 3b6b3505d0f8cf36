#pragma once
// Where the programs' local sockets live: the single-instance names of the
// three programs and the reader's page server. A bare name would land in the
// shared temporary folder, where another user can take it first and then
// receive requests (with the file paths they carry) meant for this user's
// program. Every socket therefore lives in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the 0700 folder of the user's own that Qt makes
// in the temporary folder), which only the user can enter.

#include <QString>

namespace platform {

// The runtime folder, when it is a real folder (no link) that belongs to
// this user and that nobody else may enter; empty otherwise.
QString userRuntimeFolder();

// The full path of the local socket `name` in that folder; empty when there
// is no such folder (the caller then goes without the socket).
QString localSocketPath(const QString& name);

} // namespace platform
