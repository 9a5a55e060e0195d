/*
 * Planar geometry in doubles: angle helpers, a vector type with its arithmetic, and circles, lines
 * and rectangles that store or take such vectors. Vector construction always runs through
 * setVecPosition, which stores Cartesian coordinates directly and sends polar input through
 * getVecPositionFromPolar first. The binary operators build a new vector that way, while the
 * compound ones change the object in place; getDistanceTo is a subtraction followed by
 * getMagnitude. The objects hold plain values and no pointers, so a copy is independent of its
 * source.
 */
#ifndef GEOMETRY_H
#define GEOMETRY_H

#include <cmath>
#include <iostream>
#include <string>

// Both names are aliases of double, so the compiler does not notice when radians are passed where
// degrees are expected; the conversion has to be written out.
typedef double AngDeg;  // all angles of the system are in degrees
typedef double AngRad;  // only at the conversion functions

const double EPSILON = 0.0001;

// How a pair of numbers given to a VecPosition is read.
enum CoordSystemT { CARTESIAN, POLAR };

// Angle and number helpers; angles in degrees unless the name says otherwise.
int    sign( double d1 );
// As plain functions on double, max and min accept an int and a double in one call, which the std
// templates cannot deduce a type for.
double max( double d1, double d2 );
double min( double d1, double d2 );
AngDeg Rad2Deg( AngRad x );
AngRad Deg2Rad( AngDeg x );
double cosDeg( AngDeg x );
double sinDeg( AngDeg x );
void   sinCosDeg( AngDeg x, double *pdSin, double *pdCos );
double tanDeg( AngDeg x );
AngDeg atanDeg( double x );
AngDeg atan2Deg( double x, double y );
AngDeg acosDeg( double x );
AngDeg asinDeg( double x );
bool   isAngInInterval( AngDeg ang, AngDeg angMin, AngDeg angMax );
AngDeg getBisectorTwoAngles( AngDeg angMin, AngDeg angMax );

// A two-dimensional vector that doubles as a position on the field.
class VecPosition
{
  double m_x;
  double m_y;

public:
  // Not explicit, so a lone number converts to a vector with y = 0. Initialising and assigning
  // therefore differ: VecPosition p = 3 gives (3, 0), while a later p = 3 picks operator= for
  // double and gives (3, 3).
  VecPosition( double vx = 0, double vy = 0, CoordSystemT cs = CARTESIAN );

  VecPosition  operator-( ) const;
  VecPosition  operator+( const double &d ) const;
  VecPosition  operator+( const VecPosition &p ) const;
  VecPosition  operator-( const double &d ) const;
  VecPosition  operator-( const VecPosition &p ) const;
  VecPosition  operator*( const double &d ) const;
  VecPosition  operator*( const VecPosition &p ) const;
  VecPosition  operator/( const double &d ) const;
  VecPosition  operator/( const VecPosition &p ) const;
  VecPosition &operator=( const double &d );
  VecPosition &operator+=( const VecPosition &p );
  VecPosition &operator+=( const double &d );
  VecPosition &operator-=( const VecPosition &p );
  VecPosition &operator-=( const double &d );
  VecPosition &operator*=( const VecPosition &p );
  VecPosition &operator*=( const double &d );
  VecPosition &operator/=( const VecPosition &p );
  VecPosition &operator/=( const double &d );
  bool         operator!=( const VecPosition &p ) const;
  bool         operator!=( const double &d ) const;
  bool         operator==( const VecPosition &p ) const;
  bool         operator==( const double &d ) const;

  friend std::ostream &operator<<( std::ostream &os, VecPosition p );

  void        show( CoordSystemT cs = CARTESIAN ) const;
  std::string str( CoordSystemT cs = CARTESIAN ) const;

  bool   setX( double dX );
  double getX( ) const;
  bool   setY( double dY );
  double getY( ) const;
  void   setVecPosition( double dX = 0, double dY = 0,
                         CoordSystemT cs = CARTESIAN );

  double      getDistanceTo( const VecPosition &p ) const;
  VecPosition setMagnitude( double d );
  double      getMagnitude( ) const;
  AngDeg      getDirection( ) const;

  bool isInFrontOf( const VecPosition &p ) const;
  bool isInFrontOf( const double &d ) const;
  bool isBehindOf( const VecPosition &p ) const;
  bool isBehindOf( const double &d ) const;
  bool isLeftOf( const VecPosition &p ) const;
  bool isLeftOf( const double &d ) const;
  bool isRightOf( const VecPosition &p ) const;
  bool isRightOf( const double &d ) const;
  bool isBetweenX( const VecPosition &p1, const VecPosition &p2 ) const;
  bool isBetweenX( const double &d1, const double &d2 ) const;
  bool isBetweenY( const VecPosition &p1, const VecPosition &p2 ) const;
  bool isBetweenY( const double &d1, const double &d2 ) const;

  VecPosition normalize( );
  VecPosition rotate( AngDeg angle );
  VecPosition globalToRelative( VecPosition orig, AngDeg ang );
  VecPosition relativeToGlobal( VecPosition orig, AngDeg ang );
  VecPosition getVecPositionOnLineFraction( const VecPosition &p,
                                            double             dFrac ) const;

  static VecPosition getVecPositionFromPolar( double dMag, AngDeg ang );
  static AngDeg      normalizeAngle( AngDeg angle );
};

// The small vector operations are defined here, so that the compiler can
// inline them in the prediction loops that call them thousands of times a
// cycle.

inline VecPosition::VecPosition( double vx, double vy, CoordSystemT cs )
{
  // The coordinates have no initial values of their own, so setVecPosition must write both on each
  // of its paths. With POLAR, vx is the length and vy the angle in degrees.
  setVecPosition( vx, vy, cs );
}

inline VecPosition VecPosition::operator-( ) const
{
  return VecPosition( -m_x, -m_y );
}

// The number is added to both coordinates, which shifts the point diagonally and does not lengthen
// the vector: (1, 2) + 3 is (4, 5).
inline VecPosition VecPosition::operator+( const double &d ) const
{
  return VecPosition( m_x + d, m_y + d );
}

inline VecPosition VecPosition::operator+( const VecPosition &p ) const
{
  return VecPosition( m_x + p.m_x, m_y + p.m_y );
}

inline VecPosition VecPosition::operator-( const double &d ) const
{
  return VecPosition( m_x - d, m_y - d );
}

inline VecPosition VecPosition::operator-( const VecPosition &p ) const
{
  return VecPosition( m_x - p.m_x, m_y - p.m_y );
}

inline VecPosition VecPosition::operator*( const double &d ) const
{
  return VecPosition( m_x * d, m_y * d );
}

// Multiplies coordinate by coordinate; this is not a dot product. (2, 3) * (4, 5) is the vector
// (8, 15), not 23.
inline VecPosition VecPosition::operator*( const VecPosition &p ) const
{
  return VecPosition( m_x * p.m_x, m_y * p.m_y );
}

// Needs a nonzero d: with IEEE doubles, (1, 0) / 0 gives infinity in x and NaN in y rather than an
// error.
inline VecPosition VecPosition::operator/( const double &d ) const
{
  return VecPosition( m_x / d, m_y / d );
}

// Divides coordinate by coordinate, so both coordinates of p have to be nonzero, not just its
// length.
inline VecPosition VecPosition::operator/( const VecPosition &p ) const
{
  return VecPosition( m_x / p.m_x, m_y / p.m_y );
}

inline VecPosition &VecPosition::operator=( const double &d )
{
  m_x = d;
  m_y = d;
  return *this;
}

inline VecPosition &VecPosition::operator+=( const VecPosition &p )
{
  m_x += p.m_x;
  m_y += p.m_y;
  return *this;
}

inline VecPosition &VecPosition::operator+=( const double &d )
{
  m_x += d;
  m_y += d;
  return *this;
}

inline VecPosition &VecPosition::operator-=( const VecPosition &p )
{
  m_x -= p.m_x;
  m_y -= p.m_y;
  return *this;
}

inline VecPosition &VecPosition::operator-=( const double &d )
{
  m_x -= d;
  m_y -= d;
  return *this;
}

inline VecPosition &VecPosition::operator*=( const VecPosition &p )
{
  m_x *= p.m_x;
  m_y *= p.m_y;
  return *this;
}

// Since d is a reference and m_x is written first, d must not refer to this object's own m_x: from
// (2, 3), x would become 4 and y then 12 instead of 6. getX returns a copy, so this concerns only
// code with access to the members.
inline VecPosition &VecPosition::operator*=( const double &d )
{
  m_x *= d;
  m_y *= d;
  return *this;
}

inline VecPosition &VecPosition::operator/=( const VecPosition &p )
{
  m_x /= p.m_x;
  m_y /= p.m_y;
  return *this;
}

inline VecPosition &VecPosition::operator/=( const double &d )
{
  m_x /= d;
  m_y /= d;
  return *this;
}

// Defined as the negation of operator==, so the two can never disagree; a vector with a NaN
// coordinate is unequal even to itself.
inline bool VecPosition::operator!=( const VecPosition &p ) const
{
  return ! ( *this == p );
}

inline bool VecPosition::operator!=( const double &d ) const
{
  return ! ( *this == d );
}

// Exact comparison in which EPSILON plays no part: an x computed as 0.1 + 0.2 does not match an x
// of 0.3. Points that come out of calculations are better compared by their distance.
inline bool VecPosition::operator==( const VecPosition &p ) const
{
  return m_x == p.m_x && m_y == p.m_y;
}

// Both coordinates have to equal d, so p == 0 tests for the origin. Its negation holds as soon as
// one differs: (3, 4) != 3 is true.
inline bool VecPosition::operator==( const double &d ) const
{
  return m_x == d && m_y == d;
}

// Any value is accepted, NaN included, so the result is always true and carries no information.
inline bool VecPosition::setX( double dX )
{
  m_x = dX;
  return true;
}

inline double VecPosition::getX( ) const
{
  return m_x;
}

inline bool VecPosition::setY( double dY )
{
  m_y = dY;
  return true;
}

inline double VecPosition::getY( ) const
{
  return m_y;
}

inline void VecPosition::setVecPosition( double dX, double dY, CoordSystemT cs )
{
  // In the polar case dX is a length and dY an angle in degrees. getVecPositionFromPolar must
  // build its result from Cartesian values, because constructing a POLAR vector there would lead
  // back to this function without end.
  if( cs == CARTESIAN )
  {
    m_x = dX;
    m_y = dY;
  }
  else
    *this = getVecPositionFromPolar( dX, dY );
}

// From (1, 2) to (4, 6) the difference is (-3, -4) and the distance 5; the squares drop the signs,
// so either point may come first.
inline double VecPosition::getDistanceTo( const VecPosition &p ) const
{
  return ( *this - p ).getMagnitude( );
}

inline double VecPosition::getMagnitude( ) const
{
  return sqrt( m_x * m_x + m_y * m_y );
}

// A circle; the radius is never negative.
class Circle
{
  VecPosition m_posCenter;
  double      m_dRadius;

public:
  Circle( VecPosition pos, double dR );
  Circle( );

  void show( std::ostream &os = std::cout ) const;

  bool        setCircle( VecPosition pos, double dR );
  bool        setRadius( double dR );
  double      getRadius( ) const;
  bool        setCenter( VecPosition pos );
  VecPosition getCenter( ) const;
  double      getCircumference( ) const;
  double      getArea( ) const;
  bool        isInside( VecPosition pos ) const;
};

// The points with a*y + b*x + c = 0. Lines built from points or from a
// position and an angle have a = 1, or a = 0 and b = 1 when vertical.
class Line
{
  double m_a;  // multiplies y
  double m_b;  // multiplies x
  // With y's coefficient first, y = 2x + 1 is stored as a = 1, b = -2, c = -1, and the vertical
  // line x = 3 as a = 0, b = 1, c = -3.
  double m_c;

public:
  Line( double dA, double dB, double dC );

  void                 show( std::ostream &os = std::cout ) const;
  friend std::ostream &operator<<( std::ostream &os, Line l );

  VecPosition getIntersection( Line line ) const;
  int  getCircleIntersectionPoints( Circle circle, VecPosition *posSolution1,
                                    VecPosition *posSolution2 ) const;
  Line getTangentLine( VecPosition pos ) const;
  VecPosition getPointOnLineClosestTo( VecPosition pos ) const;
  double      getDistanceWithPoint( VecPosition pos ) const;
  bool        isInBetween( VecPosition pos, VecPosition point1,
                           VecPosition point2 ) const;

  // A vertical line (a = 0) has no single y for an x, just as a horizontal one (b = 0) has no
  // single x for a y. Otherwise the equation gives y = -(b*x + c) / a: with 1, -2, -1 and x = 3, y
  // is 7.
  double getYGivenX( double x ) const;
  double getXGivenY( double y ) const;
  double getACoefficient( ) const;
  double getBCoefficient( ) const;
  double getCCoefficient( ) const;

  static Line makeLineFromTwoPoints( VecPosition pos1, VecPosition pos2 );
  static Line makeLineFromPositionAndAngle( VecPosition vec, AngDeg angle );
};

// An axis-aligned rectangle. Whatever corners it is given, left-top holds
// the largest x and smallest y, right-bottom the smallest x and largest y.
class Rect
{
  // The names fit a view with x pointing up and y to the right: corners (1, 5) and (4, 2) give
  // left-top (4, 2) and right-bottom (1, 5).
  VecPosition m_posLeftTop;
  VecPosition m_posRightBottom;

public:
  Rect( VecPosition pos, VecPosition pos2 );

  void        show( std::ostream &os = std::cout ) const;
  bool        isInside( VecPosition pos ) const;
  bool        setRectanglePoints( VecPosition pos1, VecPosition pos2 );
  bool        setPosLeftTop( VecPosition pos );
  VecPosition getPosLeftTop( ) const;
  bool        setPosRightBottom( VecPosition pos );
  VecPosition getPosRightBottom( ) const;
};

// Geometric series (first term dFirst, ratio dRatio) and quadratic roots.
class Geometry
{
public:
  static double getLengthGeomSeries( double dFirst, double dRatio,
                                     double dSum );
  static double getSumGeomSeries( double dFirst, double dRatio,
                                  double dLength );
  // An endless series has a finite sum only while the ratio lies strictly between -1 and 1; first
  // term 1 and ratio 0.5 approach 1 / (1 - 0.5) = 2.
  static double getSumInfGeomSeries( double dFirst, double dRatio );
  static double getFirstGeomSeries( double dSum, double dRatio,
                                    double dLength );
  static double getFirstInfGeomSeries( double dSum, double dRatio );
  static int abcFormula( double a, double b, double c, double *s1, double *s2 );
};

#endif
