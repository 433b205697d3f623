// SPDX-License-Identifier: MIT
// The browser driver's own computations, on the headless driver: the words
// a canvas takes, and the accessible names the page gives the program's
// windows, which must be the desktop program's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/accessible.h"
#include "platform/web/web_surface.h"
#include "tests/support/program_fixture.h"

namespace {

TEST(WebSurface, WordsBecomeRgbaBytesWhateverTheTopByte) {
  const struct {
    std::uint32_t word;
    unsigned char rgba[4];
  } cases[] = {
      {0x00FF0000u, {0xFF, 0x00, 0x00, 0xFF}},  // red, top byte clear
      {0xFFFF0000u, {0xFF, 0x00, 0x00, 0xFF}},  // red, opaque top byte
      {0x00123456u, {0x12, 0x34, 0x56, 0xFF}}, {0xFF123456u, {0x12, 0x34, 0x56, 0xFF}},
      {0x7F000080u, {0x00, 0x00, 0x80, 0xFF}},  // any top byte: alpha is full
      {0x00FFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}}, {0x00000000u, {0x00, 0x00, 0x00, 0xFF}},
  };
  std::vector<std::uint32_t> from, to(std::size(cases) + 1, 0xDEADBEEFu);
  for (const auto& c : cases) from.push_back(c.word);
  pm::web::SurfaceToRgba(from.data(), to.data(), from.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    unsigned char bytes[4];
    std::memcpy(bytes, &to[i], 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(bytes[k], cases[i].rgba[k]) << "word " << std::hex << cases[i].word;
  }
  EXPECT_EQ(to.back(), 0xDEADBEEFu) << "nothing past the run is written";
}

class WebNames : public ProgramFixture {
 protected:
  // The texts of `top` by window handle.
  std::vector<pm::core::AccessibleText> texts;
  const pm::core::AccessibleText& Of(HWND hwnd) {
    for (const auto& t : texts)
      if (t.hwnd == hwnd) return t;
    static const pm::core::AccessibleText none{};
    ADD_FAILURE() << "no text for window " << hwnd;
    return none;
  }
};

TEST_F(WebNames, TheParametersDialogAsTheDesktopNamesIt) {
  const HWND dlg = OpenParms();
  texts = pm::core::AccessibleTexts(dlg);
  const struct {
    USHORT id;
    const char* name;
    const char* description;
    bool live;
  } cases[] = {
      {IDC_PARM_XPERIOD, "X Axis Period", "", false},
      {IDC_PARM_XMASS, "X Axis Mass", "", false},
      {IDC_PARM_XDAMPING, "X Axis Damping", "", false},
      {IDC_PARM_XPHASE, "X Axis Phase", "", false},
      {IDC_PARM_YPERIOD, "Y Axis Period", "", false},
      {IDC_PARM_YMASS, "Y Axis Mass", "", false},
      {IDC_PARM_YDAMPING, "Y Axis Damping", "", false},
      {IDC_PARM_YPHASE, "Y Axis Phase", "", false},
      {IDC_PARM_COPYXTOY, "Copy Down", "", false},
      {IDC_PARM_COPYYTOX, "Copy Up", "", false},
      {IDC_PARM_OK, "OK", "", false},
      {IDC_PARM_CANCEL, "Cancel", "", false},
      {IDC_PARM_SYNC, "Sync X & Y", "", false},
      {IDC_PARM_XPERIODVAL, "", "X Axis Period", true},
      {IDC_PARM_YPHASEVAL, "", "Y Axis Phase", true},
      {IDC_PARM_XPERIODLABEL, "", "", false},
  };
  for (const auto& c : cases) {
    const auto& t = Of(Item(dlg, c.id));
    EXPECT_EQ(t.name, c.name) << "item " << c.id;
    EXPECT_EQ(t.description, c.description) << "item " << c.id;
    EXPECT_EQ(t.live, c.live) << "item " << c.id;
  }
  EXPECT_EQ(Of(dlg).name, "") << "a dialog with a title is known by it";
}

TEST_F(WebNames, TheAnimationTheAboutBoxAndThePlot) {
  const HWND anim = OpenAnim();
  texts = pm::core::AccessibleTexts(anim);
  EXPECT_EQ(Of(Item(anim, IDC_ANIM_PLAY)).name, "Play");
  EXPECT_EQ(Of(Item(anim, IDC_ANIM_STOP)).name, "Stop");
  EXPECT_EQ(Of(Item(anim, IDC_ANIM_REWIND)).name, "Rewind");
  EXPECT_EQ(Of(Item(anim, IDC_ANIM_STEP)).name, "Step");
  EXPECT_EQ(Of(Item(anim, IDC_ANIM_VIEW)).name, "Weight") << "the control is named by its group";
  const auto& time = Of(Item(anim, IDC_ANIM_TIME));
  EXPECT_EQ(time.description, "Current Time");
  EXPECT_TRUE(time.live);

  texts = pm::core::AccessibleTexts(frame);
  const auto& plot = Of(client);
  EXPECT_EQ(plot.name, "Oscillation plot");
  EXPECT_EQ(plot.description.rfind("Displacement of the X axis", 0), 0u) << plot.description;

  // A dialog without a title: its first line of text names it.
  const HWND about = WinLoadDlg(HWND_DESKTOP, client, WinDefDlgProc, 0, IDD_ABOUT, nullptr);
  texts = pm::core::AccessibleTexts(about);
  EXPECT_EQ(Of(about).name, "Vibrelo");
  EXPECT_EQ(Of(Item(about, IDC_ABOUT_THANKS)).name, "Thanks!");
}

TEST(WebLabels, SpokenLabelsAndSymbolFaces) {
  EXPECT_EQ(pm::core::SpokenLabel("~Period: "), "Period");
  EXPECT_EQ(pm::core::SpokenLabel("Copy:"), "Copy");
  EXPECT_EQ(pm::core::SpokenLabel("\x10"), "\u25BA");
  EXPECT_EQ(pm::core::SymbolName("\u25BA"), "Play");
  EXPECT_EQ(pm::core::SymbolName(" |\u25BA "), "Step");
  EXPECT_EQ(pm::core::SymbolName("\u2193"), "Down");
  EXPECT_EQ(pm::core::SymbolName("OK"), "") << "a face with letters speaks for itself";
  EXPECT_EQ(pm::core::SymbolName("\u263A"), "") << "an unknown symbol has no word";
}

}  // namespace
