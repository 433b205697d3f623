// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/oscillator.h"

namespace {

// Checks the damped oscillator's arithmetic, from parameters to displacement, without opening a
// window. The small builders start from the default parameters and change at most two fields;
// Derived turns the result into the terms that Displacement evaluates at a time t. The tests check
// those terms first, then the motion against values worked by hand, then zero mass, period and
// damping, and last the exact rounding of the formula. DeriveTerms takes six numbers in a row, so
// a swapped pair would still compile; only the values can show it.
OscillatorTerms Derived(const AxisParams& p) {
  OscillatorTerms terms{};
  DeriveTerms(p.period, p.amplitude, p.mass, p.spare, p.damping, p.phase, terms);
  return terms;
}

AxisParams Defaults() {
  AxisParams p{};
  SetDefaultParams(p);
  return p;
}

// The field is a pointer to member, so one helper can vary any single parameter, as in
// With(&AxisParams::damping, 0.0), while the others keep their defaults.
AxisParams With(AxisField field, double value) {
  AxisParams p = Defaults();
  p.*field = value;
  return p;
}

AxisParams WithMassAndDamping(double mass, double damping) {
  AxisParams p = Defaults();
  p.mass = mass;
  p.damping = damping;
  return p;
}

TEST(OscillatorTest, DefaultsDeriveToTermsInTheirOwnOrder) {
  const AxisParams p = Defaults();
  EXPECT_EQ(p.period, 2.5);
  EXPECT_EQ(p.amplitude, 1.0);
  EXPECT_EQ(p.mass, 1.0);
  EXPECT_EQ(p.spare, 1.0);
  EXPECT_EQ(p.damping, 0.8);
  EXPECT_EQ(p.phase, 0.0);
  EXPECT_EQ(p.timeSpan, 10.0);

  const OscillatorTerms d = Derived(p);
  // The terms hold the values in another order than the parameters. Naming each member keeps the
  // expectation from depending on position.
  const OscillatorTerms expected{.mass = 1.0,
                                 .period = 2.5,
                                 .omega = 6.283185307179586 / 2.5,
                                 .phase = 0.0,
                                 .spare = 1.0,
                                 .damping = 0.8,
                                 .amplitude = 1.0};
  EXPECT_EQ(d.mass, expected.mass);
  EXPECT_EQ(d.period, expected.period);
  EXPECT_EQ(d.omega, expected.omega);
  EXPECT_NEAR(d.omega, 2.513, 1e-3);
  EXPECT_EQ(d.phase, expected.phase);
  EXPECT_EQ(d.spare, expected.spare);
  EXPECT_EQ(d.damping, expected.damping);
  EXPECT_EQ(d.amplitude, expected.amplitude);
}

// Terms derived from parameters that are all different, worked by hand:
// period 4 gives omega = pi/2, mass 0.5 and damping 2 a decay rate of 2 per
// second, amplitude 3 and phase pi/6. A parameter that reached the wrong
// term moves the motion off these values.
TEST(OscillatorTest, DistinctParametersGiveTheMotionWorkedByHand) {
  const double e = std::exp(1.0);
  const double root3 = std::sqrt(3.0);
  // The spare value of 7 appears in none of the expected results, so a 7 that leaked into the
  // motion would show.
  const OscillatorTerms t = Derived(AxisParams{.period = 4.0,
                                               .amplitude = 3.0,
                                               .mass = 0.5,
                                               .spare = 7.0,
                                               .damping = 2.0,
                                               .phase = 0.5235987755982988,
                                               .timeSpan = 10.0});
  EXPECT_EQ(t.omega, 1.5707963267948966);
  // At t = 0.5 the angle is pi/4 + pi/6 = 5pi/12, whose cosine is about 0.2588, and the decay is
  // e^-1, so the displacement is 3 * 0.2588 / e, about 0.286.
  const struct {
    double t;
    double want;
  } cases[] = {
      {0.0, 3.0 * root3 / 2},                               // cos(pi/6)
      {1.0, -1.5 / (e * e)},                                // cos(2pi/3) = -1/2
      {2.0, -3.0 * root3 / 2 / (e * e * e * e)},            // cos(7pi/6)
      {3.0, 1.5 / std::pow(e, 6.0)},                        // cos(5pi/3) = 1/2
      {0.5, 3.0 * (root3 - 1) / (2 * std::sqrt(2.0)) / e},  // cos(5pi/12)
  };
  for (const auto& c : cases) EXPECT_NEAR(Displacement(t, c.t), c.want, 1e-14) << "t = " << c.t;
}

// NaN needs a kind of its own because it compares unequal to everything, itself included.
enum class Expect { kNear, kExact, kNaN };

struct DisplacementCase {
  std::string name;
  OscillatorTerms terms;
  double t;
  Expect kind;
  double value;  // unused for kNaN
};

TEST(OscillatorTest, DisplacementEdgeCases) {
  const OscillatorTerms defaults = Derived(Defaults());
  // An absolute tolerance, only a few rounding steps wide for results of size 1 to 2.
  const double tiny = 1e-15;
  // The default decay rate is 0.8 / (2 * 1) = 0.4 per second, so 1.25 s gives e^-0.5 times
  // cos(pi). With no mass the rate is infinite: at t = 0 the exponent is infinity times 0, which
  // is NaN, but any later time gives e^-infinity = 0. A zero period makes omega infinite, and
  // neither infinity times 0 nor the cosine of infinity is a number.
  const std::vector<DisplacementCase> cases = {
      {"default at 0", defaults, 0.0, Expect::kExact, 1.0},
      {"default half period", defaults, 1.25, Expect::kNear, -std::exp(-0.5)},
      {"default one period", defaults, 2.5, Expect::kNear, std::exp(-1.0)},
      {"default at 10", defaults, 10.0, Expect::kNear, std::exp(-4.0)},
      {"undamped half period", Derived(With(&AxisParams::damping, 0.0)), 1.25, Expect::kNear, -1.0},
      {"undamped at 10", Derived(With(&AxisParams::damping, 0.0)), 10.0, Expect::kNear, 1.0},
      {"undamped envelope holds amplitude",
       Derived(AxisParams{.period = 2.5,
                          .amplitude = 2.0,
                          .mass = 1.0,
                          .spare = 1.0,
                          .damping = 0.0,
                          .phase = 0.0,
                          .timeSpan = 10.0}),
       7.5, Expect::kNear, 2.0},
      {"phase pi/2 at 0 is not exactly 0", Derived(With(&AxisParams::phase, 1.5707963267948966)), 0.0,
       Expect::kExact, 6.123233995736766e-17},
      {"massless damped at 0", Derived(WithMassAndDamping(0.0, 0.8)), 0.0, Expect::kNaN, 0.0},
      {"massless damped after 0", Derived(WithMassAndDamping(0.0, 0.8)), 0.05, Expect::kExact, 0.0},
      {"massless damped later", Derived(WithMassAndDamping(0.0, 0.8)), 1.25, Expect::kExact, 0.0},
      {"massless undamped at 0", Derived(WithMassAndDamping(0.0, 0.0)), 0.0, Expect::kNaN, 0.0},
      {"massless undamped later", Derived(WithMassAndDamping(0.0, 0.0)), 3.0, Expect::kNaN, 0.0},
      {"zero period at 0", Derived(With(&AxisParams::period, 0.0)), 0.0, Expect::kNaN, 0.0},
      {"zero period later", Derived(With(&AxisParams::period, 0.0)), 1.0, Expect::kNaN, 0.0},
      {"all-zero terms at 0", OscillatorTerms{}, 0.0, Expect::kNaN, 0.0},
      {"all-zero terms later", OscillatorTerms{}, 2.0, Expect::kNaN, 0.0},
  };

  for (const DisplacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double d = Displacement(c.terms, c.t);
    switch (c.kind) {
      case Expect::kNear:
        EXPECT_NEAR(d, c.value, tiny);
        break;
      // Equality ignores the sign of zero: the massless case at 1.25 s multiplies 0 by a cosine of
      // -1, and the resulting -0.0 still passes.
      case Expect::kExact:
        EXPECT_EQ(d, c.value);
        break;
      case Expect::kNaN:
        EXPECT_TRUE(std::isnan(d)) << d;
        break;
    }
  }
}

// The envelope is formed before the cosine is applied, each step rounded
// to a double; a regrouped or fused formula differs in the last bits.
TEST(OscillatorTest, DisplacementFollowsTheStepsBitForBit) {
  const OscillatorTerms terms = Derived(AxisParams{.period = 1.7,
                                                   .amplitude = 1.3,
                                                   .mass = 0.87,
                                                   .spare = 1.0,
                                                   .damping = 2.96,
                                                   .phase = 0.3141592653589793,
                                                   .timeSpan = 10.0});
  for (int step = 0; step <= 200; ++step) {
    // Volatile forces each intermediate result to be stored as a double, so the compiler can't
    // fuse a multiply with an add or keep extra precision. Merging these lines would lose that.
    // The time is step times 0.05, not a running sum, so rounding errors don't build up over the
    // 10 seconds.
    volatile double t = step * 0.05;
    volatile double a = terms.mass * 2.0;
    volatile double r = terms.damping / a;
    volatile double x = (-r) * t;
    volatile double e = std::exp(x);
    volatile double f = e * terms.amplitude;
    volatile double wt = terms.omega * t;
    volatile double theta = wt + terms.phase;
    volatile double c = std::cos(theta);
    volatile double expected = c * f;
    EXPECT_EQ(Displacement(terms, t), expected) << "t = " << t;
  }
}

}  // namespace
