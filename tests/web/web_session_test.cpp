// SPDX-License-Identifier: MIT
// The session profile's entries as the page's session storage holds them,
// read back: the storage is the user's to change, so only lines of the
// driver's own form, within the profile's bounds, are entries.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/pmwin.h"
#include "platform/web/web_session.h"

namespace {

using pm::web::ReadSessionLines;
using pm::web::SessionHex;

TEST(WebSession, EveryByteGoesAsHexAndComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string hex = SessionHex(all);
  EXPECT_EQ(hex.substr(0, 8), "00010203");
  EXPECT_EQ(hex.substr(hex.size() - 4), "feff");
  const auto entries = ReadSessionLines("App/Key\t" + hex + "\nApp/Empty\t\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at("App/Key"), all);
  EXPECT_EQ(entries.at("App/Empty"), "");
}

TEST(WebSession, LinesOfAnotherFormAreNoEntries) {
  const std::string longestName(2 * PRF_MAXNAME + 1, 'n'), fullHex(2 * PRF_MAXDATA, 'a');
  const struct {
    const char* what;
    std::string line;
    bool entry;
  } cases[] = {
      {"the longest name and a full entry", longestName + "\t" + fullHex, true},
      {"no tab", "App/Key 00", false},
      {"no name", "\t00", false},
      {"an odd digit", "App/Key\t001", false},
      {"an uppercase digit", "App/Key\t0A", false},
      {"a letter past f", "App/Key\t0g", false},
      {"a space among the digits", "App/Key\t00 01", false},
      {"a second tab", "App/Key\t00\t01", false},
      {"a name too long", longestName + "n\t00", false},
      {"a byte more than an entry holds", "App/Key\t" + fullHex + "aa", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Between two good lines, which it leaves as they are.
    const auto entries = ReadSessionLines("A/First\t01\n" + c.line + "\nA/Last\t02");
    EXPECT_EQ(entries.size(), c.entry ? 3u : 2u);
    EXPECT_EQ(entries.at("A/First"), "\x01");
    EXPECT_EQ(entries.at("A/Last"), "\x02");
  }
  EXPECT_TRUE(ReadSessionLines("").empty());
  EXPECT_TRUE(ReadSessionLines("\n\n").empty());
}

}  // namespace
