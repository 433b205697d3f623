// SPDX-License-Identifier: MIT
// The core's batch as the page is handed it: every field of a change in the
// page's words, only what the change gives, the batch's parts in the order
// the page applies them, and a canvas's new rows in the heap with the focus
// mark over a picture that shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/core.h"
#include "platform/web/web_batch.h"

namespace {

using pm::Changes;
using pm::WindowChange;

bool Has(const std::string& json, const std::string& part) {
  return json.find(part) != std::string::npos;
}

TEST(WebBatch, TheBatchsPartsComeInTheOrderThePageAppliesThem) {
  pm::web::PageBatch batch;
  Changes c;
  c.modalEnded.push_back({7, false, false});
  c.destroyed = {9, 7};
  c.modal.push_back({12, true, true});
  c.focusChanged = true;
  c.focus = 13;
  c.activate = 12;
  WindowChange moved;
  moved.hwnd = 5;
  moved.placeChanged = true;
  moved.place = {-3, 4, 200, 100};
  c.windows.push_back(moved);
  EXPECT_EQ(batch.Write(c),
            "{\"modalEnded\":[7],\"destroyed\":[9,7],\"windows\":[{\"hwnd\":5,\"place\":[-3,4,200,100]}],"
            "\"focus\":13,\"activate\":12,\"modal\":[{\"dialog\":12,\"modal\":true,\"alert\":true}],"
            "\"texts\":[]}");
  EXPECT_EQ(batch.Write(Changes{}),
            "{\"modalEnded\":[],\"destroyed\":[],\"windows\":[],\"modal\":[],\"texts\":[]}")
      << "no focus and no window to activate: neither is named";
}

TEST(WebBatch, ANewWindowComesWholeInThePagesWords) {
  pm::web::PageBatch batch;
  WindowChange w;
  w.hwnd = 3;
  w.created = true;
  w.kind = pm::WindowKind::Dialog;
  w.topLevel = true;
  w.owner = 2;
  w.frame.titleBar = w.frame.closeButton = true;
  w.textChanged = true;
  w.text = {"Say \"hi\"\n\\", 2};
  w.placeChanged = true;
  w.place = {10, 20, 300, 200};
  w.textScale = 0.5;
  w.shownChanged = true;
  w.visible = true;
  w.enabledChanged = true;
  w.stateChanged = true;
  w.state.thumb = 0.25;
  pm::MenuRow row;
  row.id = 301;
  row.level = 1;
  row.text = {"Exit", 1};
  row.key = "F3";
  row.name = "Exit F3";
  w.menu.push_back(row);
  Changes c;
  c.windows.push_back(w);
  const std::string json = batch.Write(c);
  const char* parts[] = {
      "{\"hwnd\":3,\"created\":true,\"kind\":\"dialog\",\"top\":true,\"parent\":0,\"owner\":2,\"client\":"
      "false,",
      "\"frame\":{\"titleBar\":true,\"closeButton\":true,\"minimiseButton\":false,\"maximiseButton\":false,"
      "\"sizeBorder\":false,\"dialogBorder\":false,\"shellSized\":false}",
      "\"align\":\"left\",\"valign\":\"top\",\"background\":0",
      "\"menu\":[{\"level\":1,\"id\":301,\"text\":\"Exit\",\"mnemonic\":1,\"key\":\"F3\",\"name\":\"Exit "
      "F3\","
      "\"separator\":false,\"submenu\":false,\"disabled\":false}]",
      // The text decoded, escaped as JSON; no "~" or tab is left for the page.
      "\"text\":\"Say \\\"hi\\\"\\u000a\\\\\",\"mnemonic\":2",
      "\"place\":[10,20,300,200],\"textScale\":0.5,\"visible\":true,\"disabled\":false",
      "\"state\":{\"default\":false,\"checked\":false,\"pos\":0,\"first\":0,\"last\":0,\"thumb\":0.25,"
      "\"focusMark\":false}}",
  };
  for (const char* part : parts) EXPECT_TRUE(Has(json, part)) << part << "\n in " << json;
  EXPECT_FALSE(Has(json, "paint")) << json;

  // A place with a text not shrunk says nothing of it: the page takes 1.
  WindowChange again;
  again.hwnd = 3;
  again.placeChanged = true;
  again.place = {10, 20, 600, 200};
  Changes later;
  later.windows.push_back(again);
  EXPECT_TRUE(Has(batch.Write(later), "{\"hwnd\":3,\"place\":[10,20,600,200]}]"));
}

TEST(WebBatch, TextsForAReaderAreEscapedAndTheirNumbersKeepAPoint) {
  pm::web::PageBatch batch;
  pm::core::AccessibleText t;
  t.hwnd = 9;
  t.name = "X Axis\tPeriod";
  t.value = "2.55 \xc2\xb0";
  t.range = pm::core::AccessibleRange{2.55, 0.05, 10.0, 0.05};
  t.live = true;
  pm::core::AccessibleText plain;
  plain.hwnd = 10;
  Changes c;
  c.texts = {t, plain};
  const std::string json = batch.Write(c);
  EXPECT_TRUE(Has(json, "\"name\":\"X Axis\\u0009Period\"")) << json;
  EXPECT_TRUE(Has(json, "\"value\":\"2.55 \xc2\xb0\",\"live\":true,\"range\":{\"now\":2.5")) << json;
  EXPECT_TRUE(Has(json, "\"minimum\":0.05")) << json;
  EXPECT_TRUE(Has(json,
                  "{\"hwnd\":10,\"name\":\"\",\"description\":\"\",\"value\":\"\",\"live\":false,"
                  "\"range\":null,\"announcement\":\"\"}"))
      << json;
}

// The words at the heap offset a paint names.
const std::uint32_t* Rows(const std::string& json, std::size_t from = 0) {
  const std::size_t at = json.find("\"ptr\":", from);
  if (at == std::string::npos) return nullptr;
  return reinterpret_cast<const std::uint32_t*>(
      static_cast<std::uintptr_t>(std::strtoull(json.c_str() + at + 6, nullptr, 10)));
}

TEST(WebBatch, APaintHandsItsPartsRowsAndAPictureWithTheMarkCarriesIt) {
  // A 12 x 10 picture in one colour, 0x123456, which the canvas takes as
  // the bytes 12 34 56 FF.
  pm::Surface s;
  s.cx = 12;
  s.cy = 10;
  s.pixels.assign(120, 0xFF123456u);
  const std::uint32_t colour = 0xFF563412u, mark = 0xFF000000u;
  auto paint = [&](int x, int y, int cx, int cy) {
    WindowChange w;
    w.hwnd = 4;
    w.painted = true;
    w.surface = &s;
    w.dirty = {x, y, cx, cy};
    w.surfaceCx = s.cx;
    w.surfaceCy = s.cy;
    return w;
  };
  pm::web::PageBatch batch;
  Changes plain;
  plain.windows.push_back(paint(2, 3, 5, 4));
  const std::string first = batch.Write(plain);
  EXPECT_TRUE(Has(first, ",\"x\":2,\"y\":3,\"cx\":5,\"cy\":4,\"surfaceCx\":12,\"surfaceCy\":10}")) << first;
  const std::uint32_t* rows = Rows(first);
  ASSERT_NE(rows, nullptr);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(rows[i], colour) << "word " << i;

  // The state that brings the mark, then a paint of the whole and one of a
  // part, which still carry it: the dots fall where the core's mark has
  // them, y down, in the part's own rows.
  WindowChange marked;
  marked.hwnd = 4;
  marked.stateChanged = true;
  marked.state.focusMark = true;
  Changes on;
  on.windows = {marked, paint(0, 0, 12, 10)};
  const std::string whole = batch.Write(on);
  rows = Rows(whole);
  ASSERT_NE(rows, nullptr);
  const auto dots = pm::core::FocusMarkPixels(s.cx, s.cy);
  ASSERT_FALSE(dots.empty());
  int dark = 0;
  for (int i = 0; i < 120; ++i) dark += rows[i] == mark;
  EXPECT_EQ(dark, static_cast<int>(dots.size()));
  for (const POINTL& d : dots) EXPECT_EQ(rows[d.y * 12 + d.x], mark) << d.x << "," << d.y;

  Changes part;
  part.windows.push_back(paint(0, 2, 12, 3));
  rows = Rows(batch.Write(part));
  ASSERT_NE(rows, nullptr);
  for (const POINTL& d : dots)
    if (d.y >= 2 && d.y < 5) EXPECT_EQ(rows[(d.y - 2) * 12 + d.x], mark) << d.x << "," << d.y;

  // Gone with the state that takes it away, and with the window: a new
  // window of the same handle shows no mark of the old.
  Changes gone;
  gone.destroyed = {4};
  gone.windows.push_back(paint(0, 0, 12, 10));
  rows = Rows(batch.Write(gone));
  ASSERT_NE(rows, nullptr);
  for (int i = 0; i < 120; ++i) EXPECT_EQ(rows[i], colour) << "word " << i;
}

TEST(WebBatch, TwoCanvasesOfOneBatchKeepTheirOwnRowsAndAPaintWithoutPixelsSizesTheCanvas) {
  pm::Surface a, b;
  a.cx = a.cy = b.cx = b.cy = 2;
  a.pixels.assign(4, 0xFF0000FFu);
  b.pixels.assign(4, 0xFFFF0000u);
  WindowChange pa, pb, empty;
  pa.hwnd = 1;
  pb.hwnd = 2;
  empty.hwnd = 3;
  for (WindowChange* w : {&pa, &pb, &empty}) {
    w->painted = true;
    w->dirty = {0, 0, 2, 2};
    w->surfaceCx = w->surfaceCy = 2;
  }
  pa.surface = &a;
  pb.surface = &b;
  Changes c;
  c.windows = {pa, pb, empty};
  pm::web::PageBatch batch;
  const std::string json = batch.Write(c);
  const std::uint32_t* ra = Rows(json);
  const std::uint32_t* rb = Rows(json, json.find("\"hwnd\":2"));
  ASSERT_TRUE(ra && rb);
  EXPECT_NE(ra, rb);
  EXPECT_EQ(ra[3], 0xFFFF0000u) << "blue as R, G, B, A bytes";
  EXPECT_EQ(rb[3], 0xFF0000FFu) << "red as R, G, B, A bytes";
  EXPECT_TRUE(Has(json,
                  "{\"hwnd\":3,\"paint\":{\"ptr\":0,\"x\":0,\"y\":0,\"cx\":0,\"cy\":0,\"surfaceCx\":2,"
                  "\"surfaceCy\":2}}"))
      << json;
}

}  // namespace
