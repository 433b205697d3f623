// SPDX-License-Identifier: MIT
#include "model/oscillator.h"

#include <cmath>

// The displacement must come out bit for bit the same on every build: no
// product may be fused with the following sum.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

void SetDefaultParams(AxisParams& params) {
  params = kDefaultParams;
}

void DeriveTerms(double period, double amplitude, double mass, double spare, double damping, double phase,
                 OscillatorTerms& terms) {
  terms.period = period;
  terms.amplitude = amplitude;
  terms.mass = mass;
  terms.spare = spare;
  terms.damping = damping;
  terms.phase = phase;
  terms.omega = kTwoPi / terms.period;
}

void SetAxes(AxesModel& model, const AxisParams& x, const AxisParams& y) {
  model.x = x;
  model.y = y;
  DeriveTerms(x.period, x.amplitude, x.mass, x.spare, x.damping, x.phase, model.termsX);
  DeriveTerms(y.period, y.amplitude, y.mass, y.spare, y.damping, y.phase, model.termsY);
}

double Displacement(const OscillatorTerms& terms, double t) {
  const double a = terms.mass * 2.0;
  const double r = terms.damping / a;  // decay rate of the envelope, per second
  const double e = std::exp((-r) * t);
  const double f = e * terms.amplitude;  // the envelope at time t
  const double theta = terms.omega * t + terms.phase;
  const double c = std::cos(theta);
  return c * f;
}
