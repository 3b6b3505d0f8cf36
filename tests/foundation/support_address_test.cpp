// The request to report an internal error names the support address the
// build was given, or the program's support when it was given none.

#include "foundation/support_address.h"

#include <gtest/gtest.h>

namespace {

TEST(SupportAddress, TheReportRequestNamesTheAddressOrThePrograms) {
  const QString request = ErrorReportRequest();
  EXPECT_TRUE(request.startsWith(QStringLiteral("Si prega di riportare le condizioni di questo errore ")));
  EXPECT_TRUE(request.endsWith(QStringLiteral("\r")));
  if (SupportAddress().isEmpty()) {
    EXPECT_EQ(request, QStringLiteral("Si prega di riportare le condizioni di questo errore al supporto del programma.\r"));
  } else {
    EXPECT_EQ(request, QStringLiteral("Si prega di riportare le condizioni di questo errore a ") + SupportAddress() +
                           QStringLiteral("\r"));
  }
}

} // namespace
