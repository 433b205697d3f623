// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "model/oscillator.h"
#include "model/scales.h"
#include "tests/support/readouts.h"

namespace {

struct Scale {
  const char* name;
  double scale;
};

constexpr Scale kScales[] = {
    {"period", kPeriodScale},
    {"mass", kMassScale},
    {"damping", kDampingScale},
    {"phase", kPhaseScale},
};

std::string Readout(double v) {
  char buffer[20];
  FormatReadout(v, buffer);
  return buffer;
}

// Every position of every bar: the value is the quotient first and the
// product second, its read-out is seven characters, and it converts back to
// the position it came from.
TEST(ScalesTest, EveryPositionReadsAndComesBack) {
  for (const Scale& s : kScales) {
    for (int p = 0; p <= 100; ++p) {
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(p));
      const USHORT position = static_cast<USHORT>(p);
      volatile double q = p / 100.0;
      volatile double expected = q * s.scale;
      const double v = ValueFromPosition(position, s.scale);
      EXPECT_EQ(v, expected);

      char reference[20];
      std::snprintf(reference, sizeof reference, "%7.4f", expected);
      const std::string text = Readout(v);
      EXPECT_EQ(text, reference);
      EXPECT_EQ(text.size(), 7u);

      EXPECT_EQ(PositionFromValue(v, s.scale), position);
    }
  }
}

TEST(ScalesTest, EndsOfTheScaleAreExact) {
  for (const Scale& s : kScales) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(ValueFromPosition(0, s.scale), 0.0);
    EXPECT_EQ(ValueFromPosition(100, s.scale), s.scale);
    EXPECT_EQ(PositionFromValue(s.scale, s.scale), 100);
    EXPECT_EQ(PositionFromValue(0.0, s.scale), 0);
  }
}

TEST(ScalesTest, DefaultsSetTheirPositionsAndReadouts) {
  AxisParams p{};
  SetDefaultParams(p);
  EXPECT_EQ(PositionFromValue(p.period, kPeriodScale), 50);
  EXPECT_EQ(PositionFromValue(p.mass, kMassScale), 33);
  EXPECT_EQ(PositionFromValue(p.damping, kDampingScale), 10);
  EXPECT_EQ(PositionFromValue(p.phase, kPhaseScale), 0);
  EXPECT_EQ(Readout(p.period), " 2.5000");
  EXPECT_EQ(Readout(p.mass), " 1.0000");
  EXPECT_EQ(Readout(p.damping), " 0.8000");
  EXPECT_EQ(Readout(p.phase), " 0.0000");
}

TEST(ScalesTest, ReadoutForm) {
  for (const ReadoutCase& c : kReadoutCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Readout(c.value), c.text);
  }
}

// Values too large for the buffer are cut at 19 characters, never written
// past it.
TEST(ScalesTest, ReadoutStaysWithinItsBuffer) {
  char buffer[20 + 4];
  std::memset(buffer, '#', sizeof buffer);
  char(&readout)[20] = *reinterpret_cast<char(*)[20]>(buffer);
  for (double v : {1e300, -1e300, std::numeric_limits<double>::max(), 9.999999e12}) {
    FormatReadout(v, readout);
    EXPECT_LE(std::strlen(readout), 19u);
    for (std::size_t i = 20; i < sizeof buffer; ++i) {
      EXPECT_EQ(buffer[i], '#');
    }
  }
  FormatReadout(9.999999e12, readout);
  EXPECT_STREQ(readout, "9999999000000.0000");
}

// The read-out is printf's "%7.4f" in the C locale, byte for byte, cut at
// the buffer as snprintf cuts: rounding ties, signs of zero and of
// not-a-number, infinities, the smallest and largest doubles, texts of every
// length around seven and nineteen, then bit patterns of every kind.
TEST(ScalesTest, ReadoutIsPrintfInTheCLocale) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values = {
      0.0,
      -0.0,
      2.5,
      -2.5,
      0.00005,
      -0.00005,
      0.00004999,
      -0.00004999,
      1.03125,
      1.09375,
      -1.03125,
      0.15625,
      9.99995,
      99.99995,
      999999.99995,
      1e6,
      -1e6,
      12345678901234.5,
      99999999999999.99,
      1e15,
      1e300,
      -1e300,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::lowest(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(),
      inf,
      -inf,
      nan,
      std::copysign(nan, -1.0),
  };
  for (double p = 1.0; p < 1e20; p *= 10.0) {  // every text length from 6 to 25
    values.push_back(p - 0.5);
    values.push_back(-p);
  }
  std::uint64_t bits = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 100000; ++i) {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
    // Values of the size the read-outs show, with few significant bits, so
    // that many are exact halves at the fifth decimal.
    values.push_back(static_cast<double>(static_cast<std::int32_t>(bits >> 32)) / 65536.0 / 32.0);
  }
  ASSERT_NE(std::setlocale(LC_NUMERIC, nullptr), nullptr);
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  int mismatches = 0;
  for (double v : values) {
    char expected[20];
    std::snprintf(expected, sizeof expected, "%7.4f", v);
    char buffer[20 + 4];
    std::memset(buffer, '#', sizeof buffer);
    FormatReadout(v, *reinterpret_cast<char(*)[20]>(buffer));
    if (std::strcmp(buffer, expected) != 0 && ++mismatches <= 10)
      ADD_FAILURE() << "value " << std::hexfloat << v << ": \"" << buffer << "\", printf gives \"" << expected
                    << "\"";
    for (std::size_t i = 20; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "wrote past the buffer";
  }
  EXPECT_EQ(mismatches, 0);
}

// A mass set onto its bar and read back must stay where it is, however
// often the dialog opens and closes.
TEST(ScalesTest, RepeatedSetAndReadDoesNotDrift) {
  for (const Scale& s : kScales) {
    for (int start = 0; start <= 100; ++start) {
      double v = ValueFromPosition(static_cast<USHORT>(start), s.scale);
      for (int round = 0; round < 10; ++round) {
        v = ValueFromPosition(PositionFromValue(v, s.scale), s.scale);
      }
      EXPECT_EQ(PositionFromValue(v, s.scale), start) << s.name;
    }
  }

  double mass = 1.0;
  for (int round = 0; round < 10; ++round) {
    const USHORT position = PositionFromValue(mass, kMassScale);
    EXPECT_EQ(position, 33);
    mass = ValueFromPosition(position, kMassScale);
  }
  EXPECT_EQ(Readout(mass), " 0.9900");
}

// A value between two positions goes to the nearer one.
TEST(ScalesTest, InBetweenValuesGoToTheNearestPosition) {
  struct Case {
    double value;
    double scale;
    USHORT position;
  };
  const Case cases[] = {
      {2.52, kPeriodScale, 50}, {2.53, kPeriodScale, 51}, {0.014, kMassScale, 0},
      {0.016, kMassScale, 1},   {0.03, kMassScale, 1},    {7.99, kDampingScale, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PositionFromValue(c.value, c.scale), c.position);
  }
}

// Values that no bar produces must still convert without undefined
// behaviour: not-a-number and infinities go to 0, the rest keep the low 16
// bits of a position held within the 32-bit range.
TEST(ScalesTest, OutOfRangeValuesConvertSafely) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double value;
    double scale;
    USHORT position;
  };
  const Case cases[] = {
      {"nan", nan, kMassScale, 0},
      {"+inf", inf, kPeriodScale, 0},
      {"-inf", -inf, kDampingScale, 0},
      {"zero scale", 1.0, 0.0, 0},
      {"huge", 1e300, kPeriodScale, 0xFFFF},            // clamped to 2^31 - 1
      {"huge negative", -1e300, kPeriodScale, 0x0000},  // clamped to -2^31
      {"max double", std::numeric_limits<double>::max(), kPhaseScale, 0xFFFF},
      {"one step below zero", -0.05, kPeriodScale, 0xFFFF},
      {"past the top", 5.05, kPeriodScale, 101},
      {"past 16 bits", 65536 * 0.05, kPeriodScale, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PositionFromValue(c.value, c.scale), c.position);
  }
}

}  // namespace
