#pragma once

namespace swr::chessgen {

inline constexpr double PI = 3.14159265358979323846;

// Sine and cosine from plain arithmetic: the C library may round differently
// between versions, and the generated files must not change with it.
double detSine(double x);
double detCosine(double x);

inline double degrees(double d) { return d * PI / 180.0; }

} // namespace swr::chessgen
