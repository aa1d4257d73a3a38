#include "engine/core/portable_math.h"

#include <cmath>
#include <limits>

namespace engine::portable {
namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTanEighthPi = 0.41421356237309503;  // sqrt(2) - 1

/// atan of 0 <= t <= 1.
double atanUnit(double t) {
    double base = 0.0;
    if (t > kTanEighthPi) {  // atan(t) = pi/4 + atan((t - 1) / (t + 1)), the new t in -0.172..0
        base = kQuarterPi;
        t = (t - 1.0) / (t + 1.0);
    }
    // half the angle: atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), so |u| <= 0.086 and u^2 <= 0.0074
    const double u = t / (1.0 + std::sqrt(1.0 + t * t));
    const double u2 = u * u;
    // u - u^3/3 + u^5/5 - ...; the ninth term is below 1e-18 of the first
    double sum = 0.0;
    for (int n = 8; n >= 0; --n) sum = (n % 2 ? -1.0 : 1.0) / (2 * n + 1) + u2 * sum;
    return base + 2.0 * u * sum;
}

/// atan of any finite or infinite x that is not NaN.
double atanAny(double x) {
    const double a = std::fabs(x);
    const double r = a > 1.0 ? kHalfPi - atanUnit(1.0 / a) : atanUnit(a);
    return std::copysign(r, x);
}

double atan2Any(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (y == 0.0) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (x == 0.0) return std::copysign(kHalfPi, y);
    if (std::isinf(x)) {
        if (std::isinf(y)) return std::copysign(x > 0.0 ? kQuarterPi : 3.0 * kQuarterPi, y);
        return x > 0.0 ? std::copysign(0.0, y) : std::copysign(kPi, y);
    }
    if (std::isinf(y)) return std::copysign(kHalfPi, y);
    // a float over a float stays far inside double's range
    const double r = atanAny(std::fabs(y) / std::fabs(x));
    return std::copysign(x > 0.0 ? r : kPi - r, y);
}

// pi/2 in three parts, the first two of 33 bits so a multiple up to 2^20 of either is exact
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
/// Beyond this the reduction above would need more bits of pi than it has.
constexpr double kReducedUpTo = 1.0e5;

}  // namespace

float atan2(float y, float x) {
    return static_cast<float>(atan2Any(y, x));
}

float atan(float x) {
    if (std::isnan(x)) return x;
    return static_cast<float>(atanAny(x));
}

float asin(float x) {
    if (std::isnan(x) || std::fabs(x) > 1.f) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    return static_cast<float>(atan2Any(d, std::sqrt((1.0 - d) * (1.0 + d))));  // the product is exact
}

float acos(float x) {
    if (std::isnan(x) || std::fabs(x) > 1.f) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    return static_cast<float>(atan2Any(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

float tan(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.f) return x;
    const double d = x;
    if (std::fabs(d) > kReducedUpTo) {
        // far out: the float sine and cosine, which agree on every processor, reduce exactly
        return static_cast<float>(static_cast<double>(std::sin(x)) / static_cast<double>(std::cos(x)));
    }
    // x = k pi/2 + r with |r| <= pi/4
    const double k = std::nearbyint(d * kTwoOverPi);
    const double r = ((d - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    const double r2 = r * r;
    // sin r and cos r by their series; at pi/4 the last terms left out are below 1e-19
    double s = 0.0, c = 0.0;
    for (int n = 9; n >= 1; --n) {
        s = 1.0 - r2 / ((2 * n) * (2 * n + 1)) * s;
        c = 1.0 - r2 / ((2 * n - 1) * (2 * n)) * c;
    }
    s *= r;
    const bool odd = std::fmod(k, 2.0) != 0.0;
    return static_cast<float>(odd ? -c / s : s / c);
}

}  // namespace engine::portable
