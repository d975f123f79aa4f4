// Without a display the shipped programs print exactly one error line on
// standard error, nothing on standard output, and exit non-zero without crashing.
#include <gtest/gtest.h>

#include "program.h"

namespace {

TEST(NoDisplay, ShippedProgramsReportOneLineAndExitNonZero) {
  for (const char* name : {"ondrel", "ondrel-debug"}) {
    SCOPED_TRACE(name);
    e2e::ProgramOptions options;
    options.withoutDisplay = true;
    options.trace = false;
    e2e::Program program(name, options);
    ASSERT_TRUE(program.waitExit(e2e::kExitTimeout));
    ASSERT_TRUE(program.exitedNormally()) << "ended by signal " << program.termSignal();
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(program.out(), "");
    EXPECT_EQ(program.err(), "[ error ] ofAppGLFWWindow: couldn't init GLFW\n");
  }
}

}  // namespace
