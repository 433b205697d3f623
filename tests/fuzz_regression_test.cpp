// SPDX-License-Identifier: MIT
// Replays the fuzzer's committed inputs, the seed corpus and every input
// that once broke the program, through the same steps and invariant checks
// as the fuzzer, on the headless driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/program_driver.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = VIBRELO_FUZZ_INPUTS;

// Inputs of a folder, in name order; notes about them (*.md) are not inputs.
std::vector<fs::path> InputsIn(const fs::path& dir) {
  std::vector<fs::path> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() != ".md") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<fs::path> AllInputs() {
  std::vector<fs::path> all = InputsIn(kFuzzDir / "corpus");
  const std::vector<fs::path> regressions = InputsIn(kFuzzDir / "regressions");
  all.insert(all.end(), regressions.begin(), regressions.end());
  return all;
}

std::string TestName(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.parent_path().filename().string() + "_" + info.param.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class FuzzInputReplay : public testing::TestWithParam<fs::path> {};

TEST_P(FuzzInputReplay, KeepsEveryInvariant) {
  std::ifstream file(GetParam(), std::ios::binary);
  ASSERT_TRUE(file) << GetParam();
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  std::vector<std::string> broken;
  vibrelo::fuzz::ProgramRun run(
      vibrelo::fuzz::Options{.fail = [&](const std::string& what) { broken.push_back(what); }});
  const std::size_t steps = run.Run(bytes.data(), bytes.size());
  EXPECT_GT(steps, 0u) << "the input decodes into no step";
  for (const std::string& what : broken) ADD_FAILURE() << what;
}

INSTANTIATE_TEST_SUITE_P(Committed, FuzzInputReplay, testing::ValuesIn(AllInputs()), TestName);

// Without this, a moved folder would leave nothing to replay and pass.
TEST(FuzzInputs, SeedCorpusIsFound) {
  EXPECT_FALSE(InputsIn(kFuzzDir / "corpus").empty()) << "no seed inputs in " << (kFuzzDir / "corpus");
}

}  // namespace
