/*
 * Builds the closing sentence of an error message around an address fixed at compile time, read as
 * UTF-8; one that is blank after trimming selects the wording without an address.
 */
#include "foundation/support_address.h"

#ifndef QUILLORY_SUPPORT_ADDRESS
#define QUILLORY_SUPPORT_ADDRESS ""
#endif

QString SupportAddress() { return QString::fromUtf8(QUILLORY_SUPPORT_ADDRESS).trimmed(); }

QString ErrorReportRequest() {
  const QString address = SupportAddress();
  if (address.isEmpty())
    return QStringLiteral("Si prega di riportare le condizioni di questo errore al supporto del programma.\r");
  return QStringLiteral("Si prega di riportare le condizioni di questo errore a ") + address + QStringLiteral("\r");
}
