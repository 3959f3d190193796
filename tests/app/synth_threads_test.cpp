// DEMO_SYNTH_THREADS: accepted counts, the default per core count, and the
// values refused with a reason.
#include "app/synth_threads.h"

#include <gtest/gtest.h>

namespace {

TEST(SynthThreads, ParsesCountsAndRefusesTheRest) {
  struct Case {
    const char* value;  // null: unset
    // Decides the expected count only for null or empty values: 2 cores give 1, 16 give 2. An
    // explicit "8" on 2 cores stays 8.
    unsigned cores;
    int threads;  // 0: refused
  } const cases[] = {
      {nullptr, 2, 1}, {"", 2, 1},    {nullptr, 1, 1}, {nullptr, 16, 2}, {"1", 2, 1},
      {"8", 2, 8},     {"64", 4, 64}, {"0", 4, 0},     {"65", 4, 0},     {"-2", 4, 0},
      {"+2", 4, 0},    {"2x", 4, 0},  {"x", 4, 0},     {" 2", 4, 0},     {"99999999999999999999", 4, 0},
  };
  for (const Case& c : cases) {
    // No case expects -1, so an accepted value whose count is never stored fails the comparison
    // below.
    int threads = -1;
    std::string problem;
    const bool ok = app::parseSynthThreads(c.value, c.cores, &threads, &problem);
    // Null needs its own branch because std::string cannot be built from it; the quotes make ""
    // and " 2" readable in failures.
    const std::string label = c.value ? std::string("'") + c.value + "'" : "unset";
    if (c.threads == 0) {
      EXPECT_FALSE(ok) << label;
      EXPECT_NE(problem.find("thread count from 1 to 64"), std::string::npos) << label << ": " << problem;
    } else {
      EXPECT_TRUE(ok) << label << ": " << problem;
      EXPECT_EQ(threads, c.threads) << label << " on " << c.cores << " cores";
    }
  }
}

}  // namespace
