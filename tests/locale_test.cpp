// SPDX-License-Identifier: MIT
// The read-outs under a locale whose decimal point is a comma, as the
// toolkit leaves the C library when the user's environment asks for one.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/scales.h"
#include "tests/support/program_fixture.h"
#include "tests/support/readouts.h"

extern char** environ;

namespace {

// Enters a German UTF-8 locale for the test's lifetime. An installed one is
// used as it is; otherwise one is compiled with localedef into a private
// directory that LOCPATH points at, so nothing of the system changes.
class CommaLocale {
 public:
  CommaLocale();

  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    if (oldLocPath_)
      setenv("LOCPATH", oldLocPath_->c_str(), 1);
    else
      unsetenv("LOCPATH");
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool active() const { return active_; }

 private:
  static constexpr const char* kName = "de_DE.UTF-8";

  bool Enter() {
    if (!std::setlocale(LC_ALL, kName)) return false;
    const std::lconv* conv = std::localeconv();
    active_ = conv && std::string(conv->decimal_point) == ",";
    if (!active_) std::setlocale(LC_ALL, "C");
    return active_;
  }

  std::optional<std::string> oldLocPath_;
  std::string dir_;
  bool active_ = false;
};

CommaLocale::CommaLocale() {
  if (const char* old = std::getenv("LOCPATH")) oldLocPath_ = old;
  if (Enter()) return;
#ifndef __EMSCRIPTEN__  // a browser has no programs to run and no locales to make
  char pattern[] = "/tmp/vibrelo-locale-XXXXXX";
  if (!mkdtemp(pattern)) return;
  dir_ = pattern;
  const std::string out = dir_ + "/" + kName;
  std::vector<std::string> args = {"localedef", "-i", "de_DE", "-f", "UTF-8", out};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return;
  // localedef reports warnings with a status of 1 and still writes the
  // locale; whether setlocale takes it is what counts.
  setenv("LOCPATH", dir_.c_str(), 1);
  Enter();
#endif
}

class CommaLocaleTest : public ProgramFixture {
 protected:
  void SetUp() override {
    locale_.emplace();
    if (!locale_->active()) GTEST_SKIP() << "no de_DE.UTF-8 locale and none could be made with localedef";
    // The C library's own formatting now writes a comma, so a point below
    // is the read-outs' doing.
    char probe[20];
    std::snprintf(probe, sizeof probe, "%7.4f", 2.5);
    ASSERT_STREQ(probe, " 2,5000");
    ProgramFixture::SetUp();
  }

  void TearDown() override {
    if (locale_->active()) ProgramFixture::TearDown();
    locale_.reset();
  }

  std::optional<CommaLocale> locale_;
};

TEST_F(CommaLocaleTest, ReadoutFormKeepsItsPoint) {
  for (const ReadoutCase& c : kReadoutCases) {
    SCOPED_TRACE(c.text);
    char buffer[20];
    FormatReadout(c.value, buffer);
    EXPECT_STREQ(buffer, c.text);
  }
}

// Both dialogs show their numbers with a point: the parameters dialog's
// eight read-outs at the defaults, and the animation's time after a step.
TEST_F(CommaLocaleTest, DialogsShowAPoint) {
  const HWND parms = OpenParms();
  ASSERT_NE(parms, NULLHANDLE);
  ExpectRows(parms, {}, {std::begin(kDefaultTexts), std::end(kDefaultTexts)});

  const HWND anim = OpenAnim();
  ASSERT_NE(anim, NULLHANDLE);
  EXPECT_EQ(Text(Item(anim, IDC_ANIM_TIME)), " 0.0000");
  driver->Click(Item(anim, IDC_ANIM_STEP));
  EXPECT_EQ(Text(Item(anim, IDC_ANIM_TIME)), " 0.0500");
}

}  // namespace
