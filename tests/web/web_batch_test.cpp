// SPDX-License-Identifier: MIT
// What the page is handed at a wait: each window's change says only what
// changed since the page last heard, a window the page never had is never
// mentioned, and paints between two waits reach the canvas once.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/web_batch.h"
#include "tests/core_fixture.h"

namespace {

class WebBatch : public core_test::CoreFixture {
 protected:
  pm::web::PageBatch batch_;
};

bool Has(const std::string& json, const std::string& part) {
  return json.find(part) != std::string::npos;
}

TEST_F(WebBatch, ANewWindowComesWholeAndThenOnlyWhatChanged) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND button = WinCreateWindow(top, WC_BUTTON, "~Go \"now\"", WS_VISIBLE | BS_PUSHBUTTON, 4, 6, 40, 20,
                                      top, NULLHANDLE, 1, nullptr, nullptr);
  ASSERT_NE(button, NULLHANDLE);
  batch_.Created(button);
  const std::string first = batch_.Take();
  const std::string id = "\"hwnd\":" + std::to_string(button);
  EXPECT_TRUE(Has(first, "{" + id + ",\"created\":true,\"kind\":\"button\",\"top\":false,\"parent\":" +
                             std::to_string(top)))
      << first;
  EXPECT_TRUE(Has(first, "\"text\":\"Go \\\"now\\\"\",\"mnemonic\":0")) << first;
  EXPECT_TRUE(Has(first, "\"visible\":true")) << first;
  EXPECT_TRUE(Has(first, "\"state\":{\"default\":false")) << first;
  EXPECT_TRUE(batch_.Empty());

  // A text and a state told again as they were are not handed over again;
  // a new text is, alone.
  batch_.TextChanged(button);
  batch_.StateChanged(button);
  EXPECT_EQ(batch_.Take(), "{\"destroyed\":[],\"windows\":[{" + id + "}],\"modal\":[],\"texts\":[]}");
  WinSetWindowText(button, "~Stop");
  batch_.TextChanged(button);
  const std::string renamed = batch_.Take();
  EXPECT_TRUE(Has(renamed, "{" + id + ",\"text\":\"Stop\",\"mnemonic\":0}")) << renamed;
  EXPECT_FALSE(Has(renamed, "state")) << renamed;
}

TEST_F(WebBatch, OnlyAWindowThePageHasIsDestroyedThere) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND brief = Probe(top, WS_VISIBLE);
  batch_.Created(top);
  batch_.Created(brief);
  batch_.Destroyed(brief);
  const std::string first = batch_.Take();
  EXPECT_FALSE(Has(first, "\"hwnd\":" + std::to_string(brief))) << first;
  EXPECT_TRUE(Has(first, "\"destroyed\":[]")) << first;
  batch_.Placed(top);
  batch_.Destroyed(top);
  EXPECT_EQ(batch_.Take(),
            "{\"destroyed\":[" + std::to_string(top) + "],\"windows\":[],\"modal\":[],\"texts\":[]}");
}

TEST_F(WebBatch, PaintsBetweenTwoWaitsReachTheCanvasOnceAndANewCanvasWhole) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND picture = Probe(top, WS_VISIBLE);
  batch_.Created(picture);
  batch_.Painted(picture, RECTL{1, 1, 2, 2});
  const std::string first = batch_.Take();
  // The probe is 50 x 40: a canvas of that size is blank, and takes it all.
  EXPECT_TRUE(Has(first, "\"x\":0,\"y\":0,\"cx\":50,\"cy\":40,\"surfaceCx\":50,\"surfaceCy\":40")) << first;
  // Two parts, y up, joined: x 5 to 20, y 10 to 30, which is rows 10 to 30
  // from the top of 40.
  batch_.Painted(picture, RECTL{5, 10, 10, 20});
  batch_.Painted(picture, RECTL{15, 25, 20, 30});
  const std::string joined = batch_.Take();
  EXPECT_TRUE(Has(joined, "\"x\":5,\"y\":10,\"cx\":15,\"cy\":20,")) << joined;
  EXPECT_EQ(joined.find("\"paint\""), joined.rfind("\"paint\"")) << joined;
}

TEST_F(WebBatch, TextsForAReaderAreEscapedAndTheirNumbersKeepAPoint) {
  pm::core::AccessibleText t;
  t.hwnd = 9;
  t.name = "X Axis\tPeriod";
  t.value = "2.55 \xc2\xb0";
  t.range = pm::core::AccessibleRange{2.55, 0.05, 10.0, 0.05};
  t.live = true;
  batch_.TextsHanded({t});
  const std::string json = batch_.Take();
  EXPECT_TRUE(Has(json, "\"name\":\"X Axis\\u0009Period\"")) << json;
  EXPECT_TRUE(Has(json, "\"value\":\"2.55 \xc2\xb0\",\"live\":true,\"range\":{\"now\":2.5")) << json;
  EXPECT_TRUE(Has(json, "\"minimum\":0.05")) << json;
}

}  // namespace
