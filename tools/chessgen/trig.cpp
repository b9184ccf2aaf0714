/*
 * Computes sine and cosine from plain arithmetic: reduce splits the angle into a count of quarter
 * turns and a remainder within pi/4. detSine and detCosine then pick the matching series and sign
 * from that count mod 4, using identities such as sin(r + pi/2) = cos r.
 */
#include "trig.h"

#include <cmath>

namespace swr::chessgen {
namespace {

// Taylor series on |r| <= pi/4, where 11 terms are far below double precision.
double sineSeries(double r) {
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int k = 1; k <= 11; ++k) {
        term = -term * r2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

double cosineSeries(double r) {
    const double r2 = r * r;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 11; ++k) {
        term = -term * r2 / static_cast<double>((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}

// Splits x into quadrant * pi/2 + r with |r| <= pi/4.
int reduce(double x, double& r) {
    const double halfPi = PI / 2.0;
    const double quadrant = std::floor(x / halfPi + 0.5);
    r = x - quadrant * halfPi;
    // Wraps the quadrant into 0..3 even for negative x; for example, quadrant -1 gives -1 - 4 *
    // floor(-0.25) = -1 + 4 = 3.
    const double wrapped = quadrant - 4.0 * std::floor(quadrant / 4.0);
    return static_cast<int>(wrapped);
}

} // namespace

double detSine(double x) {
    double r = 0.0;
    switch (reduce(x, r)) {
    case 0: return sineSeries(r);
    case 1: return cosineSeries(r);
    case 2: return -sineSeries(r);
    default: return -cosineSeries(r);
    }
}

double detCosine(double x) {
    double r = 0.0;
    switch (reduce(x, r)) {
    case 0: return cosineSeries(r);
    case 1: return -sineSeries(r);
    case 2: return -cosineSeries(r);
    default: return sineSeries(r);
    }
}

} // namespace swr::chessgen
