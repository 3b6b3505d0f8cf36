/*
 * Checks that the role starts as Author and that each nested scope sets its own role and gives
 * back the previous one on leaving.
 */
#include "foundation/program_role.h"

#include <gtest/gtest.h>

TEST(ProgramRole, AuthorByDefaultAndScopesRestore) {
  EXPECT_EQ(CurrentProgramRole(), ProgramRole::Author);
  EXPECT_FALSE(IsReaderRole());
  {
    ScopedProgramRole reader(ProgramRole::Reader);
    EXPECT_TRUE(IsReaderRole());
    {
      ScopedProgramRole author(ProgramRole::Author);
      EXPECT_FALSE(IsReaderRole());
    }
    EXPECT_TRUE(IsReaderRole());
  }
  EXPECT_EQ(CurrentProgramRole(), ProgramRole::Author);
}
