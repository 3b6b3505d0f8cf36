#pragma once
// The settings of mail sending, kept in the option store: the sender address
// ("email1") and the SMTP server ("smtp1", a host name with an optional
// ":port"), as the e-mail settings dialog writes them; and for servers that
// ask for them, "smtpStartTls" ("1": STARTTLS is required), "smtpUser" and
// "smtpPassword".
//
// The password is not kept in clear: it is stored scrambled (XOR with a fixed
// key, then base 64). That only keeps it from being read at a glance in the
// settings file; it is no encryption.

#include <QString>

struct SmtpSettings {
  QString Host;
  int Port = 25;
  bool StartTls = false;
  QString User;
  QString Password;
};

// The server of "smtp1" and the login settings.
SmtpSettings ReadSmtpSettings();
// Splits "host[:port]"; a missing or wrong port gives 25.
SmtpSettings SmtpServerOf(const QString& server);
// Empty when the text is a server as "smtp1" holds it: a host name with an
// optional port from 1 to 65535 (or an empty text, no server). Otherwise why
// no mail can go through it, in words for the user: an address written with
// a scheme or a path ("smtp://smtp.example.it"), or a port out of range.
QString SmtpServerProblem(const QString& server);

void WriteSmtpPassword(const QString& password);
QString ReadSmtpPassword();
QString ScramblePassword(const QString& password);
QString UnscramblePassword(const QString& stored);
