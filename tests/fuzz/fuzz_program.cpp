// SPDX-License-Identifier: MIT
// libFuzzer target: the whole program on the headless driver, one input a
// run. A broken invariant aborts, so libFuzzer keeps the input as a crash.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/program_driver.h"

namespace {

vibrelo::fuzz::ProgramRun& Runner() {
  static vibrelo::fuzz::ProgramRun run(vibrelo::fuzz::Options{
      .fail =
          [](const std::string& what) {
            std::fprintf(stderr, "vibrelo invariant broken: %s\n", what.c_str());
            std::abort();
          },
      .maxSteps = 1024,
      .trace = std::getenv("VIBRELO_FUZZ_TRACE") != nullptr,
  });
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Runner().Run(data, size);
  return 0;
}
