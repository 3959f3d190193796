// The program's name in its messages: argv[0]'s last path component, and the
// name kept where argv[0] has none.
#include "platform/program_name.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(ProgramName, IsTheLastPathComponentOfArgvZero) {
  const struct {
    const char* argv0;
    const char* name;
  } cases[] = {
      {"demo", "demo"},         {"/usr/local/bin/nightloom", "nightloom"},
      {"./build/demo", "demo"}, {"", "demo"},  // no name: the one before stays
      {"bin/", "demo"},                        // likewise
      {nullptr, "demo"},                       // argc 0
      {"a b/c d", "c d"},                      // any bytes but '/' are the name
  };
  for (const auto& c : cases) {
    setProgramName("demo");
    setProgramName(c.argv0);
    EXPECT_STREQ(programName(), c.name) << (c.argv0 ? c.argv0 : "(null)");
  }
  const std::string longName(200, 'n');
  setProgramName(("/opt/" + longName).c_str());
  EXPECT_EQ(std::string(programName()), longName.substr(0, sizeof programNameText - 1)) << "cut, still terminated";
  setProgramName("demo");
}

}  // namespace
}  // namespace platform
