#pragma once
// The passwords of the FTP configurations, for the configurations whose
// "Salva password" is ticked. They live in the desktop's secret store
// (platform::secretStore), one per configuration, never in the settings.
// Where no store runs, a password is kept in memory for this run of the
// program only, and the author is told so once per run; without one, the
// dialog asks for the password when it needs it.

#include <QString>

// The name a configuration's password is filed under in the store.
QString FtpPasswordKey(int index);

// The password kept for configuration index; empty when none is kept.
QString ReadFtpPassword(int index);
// Keeps the password of a configuration whose "Salva password" is ticked (an
// empty one is forgotten instead).
void KeepFtpPassword(int index, const QString& password);
// Forgets it: "Salva password" unticked.
void ForgetFtpPassword(int index);

// Whether the store answered the last time it was asked (true until then).
bool FtpPasswordStoreAvailable();
// Forgets what this run learnt: the passwords kept in memory, whether the
// store answers, whether the author was told (a new run, for tests).
void ResetFtpPasswordSession();
