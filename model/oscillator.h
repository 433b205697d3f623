// SPDX-License-Identifier: MIT
// The damped oscillator of one axis: its parameters, the terms derived from
// them, and the displacement formula that the plot and the animation share.
#pragma once

// The parameters of one axis, in this order.
struct AxisParams {
  double period;     // seconds
  double amplitude;  // envelope at time 0
  double mass;
  double spare;  // carried along and copied; no computation reads it
  double damping;
  double phase;     // radians
  double timeSpan;  // seconds shown across the plot
};

// One value of AxisParams, as a row of a table names the value it edits.
using AxisField = double AxisParams::*;

// The evaluation terms of one axis, in this order (not that of AxisParams).
struct OscillatorTerms {
  double mass;
  double period;
  double omega;  // radians per second
  double phase;
  double spare;
  double damping;
  double amplitude;
};

// 2π as the double nearest to it.
inline constexpr double kTwoPi = 6.283185307179586;

// The start-up parameters, the same for both axes.
inline constexpr AxisParams kDefaultParams{.period = 2.5,
                                           .amplitude = 1.0,
                                           .mass = 1.0,
                                           .spare = 1.0,
                                           .damping = 0.8,
                                           .phase = 0.0,
                                           .timeSpan = 10.0};

// Sets all seven fields of `params` to their defaults.
void SetDefaultParams(AxisParams& params);

// Fills `terms` from the first six parameters of an axis; omega = 2π ÷ period.
// Nothing is validated: a period of 0 gives an infinite omega.
void DeriveTerms(double period, double amplitude, double mass, double spare, double damping, double phase,
                 OscillatorTerms& terms);

// The model of the two axes: the parameters of each and the terms derived
// from them, always from the parameters it holds (SetAxes).
struct AxesModel {
  AxisParams x;
  AxisParams y;
  OscillatorTerms termsX;
  OscillatorTerms termsY;
};

// The one way a model's parameters change: sets both axes and derives their
// terms from them at once.
void SetAxes(AxesModel& model, const AxisParams& x, const AxisParams& y);

// (amplitude × exp(−(damping ÷ (mass × 2.0)) × t)) × cos(omega × t + phase),
// evaluated step by step in double precision.
double Displacement(const OscillatorTerms& terms, double t);
