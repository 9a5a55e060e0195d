// A small 2D vector and angle helpers; angles are kept in radians internally.
#ifndef MINISIM_VEC_H
#define MINISIM_VEC_H

#include <cmath>

namespace minisim {

const double MS_PI = 3.14159265358979323846;

inline double deg2rad(double dDeg) { return dDeg * MS_PI / 180.0; }
inline double rad2deg(double dRad) { return dRad * 180.0 / MS_PI; }

// Normalises to the interval (-pi, pi].
inline double normalizeRad(double dAng)
{
  // An infinite or NaN angle becomes 0, because fmod of it would give NaN and pass that on to the
  // caller.
  if (!std::isfinite(dAng))
    return 0.0;
  // fmod keeps the sign of its first argument, so the remainder lies within one full turn of zero
  // and a single correction is enough. An angle of 3pi/2 exceeds pi and ends as -pi/2, while
  // exactly -pi ends as +pi.
  dAng = std::fmod(dAng, 2.0 * MS_PI);
  if (dAng > MS_PI)
    dAng -= 2.0 * MS_PI;
  else if (dAng <= -MS_PI)
    dAng += 2.0 * MS_PI;
  return dAng;
}

struct Vec
{
  double dX = 0.0;
  double dY = 0.0;

  Vec() = default;
  Vec(double x, double y) : dX(x), dY(y) {}

  Vec operator+(const Vec &v) const { return Vec(dX + v.dX, dY + v.dY); }
  Vec operator-(const Vec &v) const { return Vec(dX - v.dX, dY - v.dY); }
  Vec operator*(double d) const { return Vec(dX * d, dY * d); }
  Vec operator/(double d) const { return Vec(dX / d, dY / d); }
  Vec &operator+=(const Vec &v) { dX += v.dX; dY += v.dY; return *this; }
  Vec &operator-=(const Vec &v) { dX -= v.dX; dY -= v.dY; return *this; }
  Vec &operator*=(double d) { dX *= d; dY *= d; return *this; }

  double length() const { return std::sqrt(dX * dX + dY * dY); }
  double angle() const { return std::atan2(dY, dX); }
  double dot(const Vec &v) const { return dX * v.dX + dY * v.dY; }
  // Exact comparison without a tolerance: a tiny rounding remainder counts as not zero.
  bool isZero() const { return dX == 0.0 && dY == 0.0; }

  static Vec polar(double dLength, double dAngRad)
  {
    return Vec(dLength * std::cos(dAngRad), dLength * std::sin(dAngRad));
  }
  Vec rotated(double dAngRad) const
  {
    // A positive angle turns the x axis towards the y axis: (1, 0) rotated by pi/2 gives (0, 1),
    // up to rounding.
    double c = std::cos(dAngRad), s = std::sin(dAngRad);
    return Vec(dX * c - dY * s, dX * s + dY * c);
  }
  // Scales the vector down to dMax when it is longer.
  Vec limited(double dMax) const
  {
    double d = length();
    // The test for d > 0 prevents a division by zero when dMax is negative. With dMax 2.5 the
    // vector (3, 4) has length 5 and is scaled by 0.5 to (1.5, 2).
    return (d > dMax && d > 0.0) ? *this * (dMax / d) : *this;
  }
};

} // namespace minisim

#endif
