/*
 * Checks what becomes of an exception that a catch block lets go on purpose. Two helpers throw and
 * pass the caught exception to absorbFailure; the cases then read the records back, through the
 * ExpectAbsorbedFailure in scope or through recentAbsorbedFailures. With no expectation in scope
 * an absorbed failure fails the running test, and an expectation that nothing meets fails it too.
 * The last case covers caughtFailureText, which turns the exception being handled into text.
 */
#include "foundation/absorbed_failure.h"

#include "test_support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using testing_support::ExpectAbsorbedFailure;

void absorbRuntimeError(const char* message) {
  try {
    throw std::runtime_error(message);
  } catch (...) {
    absorbFailure("a test lets it go");
  }
}

void absorbNonStandard() {
  try {
    throw 42;
  } catch (...) {
    absorbFailure("a test lets it go");
  }
}

TEST(AbsorbedFailure, RecordsWhereAndWhat) {
  ExpectAbsorbedFailure expect;
  absorbRuntimeError("the measurer is gone");
  absorbNonStandard();
  const std::vector<AbsorbedFailure> failures = expect.failures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].what, "the measurer is gone");
  EXPECT_EQ(failures[1].what, "unknown exception");
  EXPECT_EQ(failures[0].reason, "a test lets it go");
  for (const AbsorbedFailure& failure : failures) {
    EXPECT_NE(failure.where.find("absorbed_failure_test.cpp:"), std::string::npos) << failure.where;
  }
  EXPECT_NE(failures[0].where.find("absorbRuntimeError"), std::string::npos) << failures[0].where;
  EXPECT_NE(failures[1].where.find("absorbNonStandard"), std::string::npos) << failures[1].where;
}

TEST(AbsorbedFailure, KeepsTheLastRecordsForDiagnostics) {
  ExpectAbsorbedFailure expect;
  // The messages run from 0 to KeptAbsorbedFailures + 4, five more than are kept, so 0 to 4 drop
  // out and 5 is the oldest left, at the front.
  for (int i = 0; i < KeptAbsorbedFailures + 5; ++i) absorbRuntimeError(std::to_string(i).c_str());
  const std::vector<AbsorbedFailure> kept = recentAbsorbedFailures();
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(KeptAbsorbedFailures));
  EXPECT_EQ(kept.front().what, "5");
  EXPECT_EQ(kept.back().what, std::to_string(KeptAbsorbedFailures + 4));
}

TEST(AbsorbedFailure, FailsATestThatDoesNotExpectIt) {
  EXPECT_NONFATAL_FAILURE(absorbRuntimeError("unexpected"), "absorbed failure at");
  // The plain macro sees only failures raised on its own thread. This one comes from another
  // thread, and the join makes sure it has been raised before the macro looks.
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] { absorbNonStandard(); }).join(), "unknown exception");
}

TEST(AbsorbedFailure, AnExpectationThatNothingMeetsFailsTheTest) {
  // The complaint comes when the expectation goes out of scope, so its braces must close inside
  // the macro.
  EXPECT_NONFATAL_FAILURE({ const ExpectAbsorbedFailure expect; }, "none was absorbed");
}

TEST(AbsorbedFailure, TheInnermostExpectationTakesTheFailure) {
  ExpectAbsorbedFailure outer;
  {
    ExpectAbsorbedFailure inner;
    absorbRuntimeError("inner");
    EXPECT_EQ(inner.failures().size(), 1u);
  }
  absorbRuntimeError("outer");
  ASSERT_EQ(outer.failures().size(), 1u);
  EXPECT_EQ(outer.failures()[0].what, "outer");
}

TEST(AbsorbedFailure, TheAuthorReadsTheExceptionsMessage) {
  const auto textOf = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      return caughtFailureText();
    }
  };
  EXPECT_EQ(textOf(std::runtime_error("Disco pieno")), QStringLiteral("Disco pieno"));
  EXPECT_EQ(textOf(std::runtime_error("")), QStringLiteral("Errore sconosciuto"));
  EXPECT_EQ(textOf(7), QStringLiteral("Errore sconosciuto"));
  // No exception is being handled at this point, so the argument comes back.
  EXPECT_EQ(caughtFailureText(QStringLiteral("nessuno")), QStringLiteral("nessuno"));
}

} // namespace
