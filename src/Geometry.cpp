/*
 * Does plane geometry on positions, circles, lines and rectangles, taking and giving angles in
 * degrees and using radians only inside the trigonometric helpers. A line is kept as a*y + b*x + c
 * = 0, so a zero a means a vertical line. The closest point on a line, and the distance to it,
 * come from intersecting it with a perpendicular; circle intersections come down to the quadratic
 * solver at the end. Y grows to the right when looking along positive x, which fixes what left,
 * right and the rectangle corners mean. The only state kept between calls is each thread's last
 * angle with its sine and cosine.
 */
#include "Geometry.h"
#include "Logger.h"

#include <cmath>
#include <cstdio>

namespace
{
const double PI = 3.141592653589793;
const double TWO_PI = 6.283185307179586;
}

/*****************************************************************************/
/***************************** Angle helpers *********************************/
/*****************************************************************************/

int sign( double d1 )
{
  // Zero has no sign of its own here and yields -1.
  return ( d1 > 0 ) ? 1 : -1;
}

double max( double d1, double d2 )
{
  return ( d1 > d2 ) ? d1 : d2;
}

double min( double d1, double d2 )
{
  return ( d1 < d2 ) ? d1 : d2;
}

AngDeg Rad2Deg( AngRad x )
{
  return x * 180 / PI;
}

AngRad Deg2Rad( AngDeg x )
{
  return x * PI / 180;
}

double cosDeg( AngDeg x )
{
  return cos( Deg2Rad( x ) );
}

double sinDeg( AngDeg x )
{
  return sin( Deg2Rad( x ) );
}

void sinCosDeg( AngDeg x, double *pdSin, double *pdCos )
{
  // The last angle's values are kept: a prediction rotates and pushes by
  // the same body angle at every step it simulates.
  thread_local AngDeg angLast = 0.0;
  // These starting values belong to angle 0, so a first call with 0 is right without computing
  // anything. Each thread has its own set, so no lock is needed.
  thread_local double dSinLast = 0.0, dCosLast = 1.0;
  if( x != angLast )
  {
    AngRad ang = Deg2Rad( x );
    dSinLast = sin( ang );
    dCosLast = cos( ang );
    angLast = x;
  }
  *pdSin = dSinLast;
  *pdCos = dCosLast;
}

double tanDeg( AngDeg x )
{
  return tan( Deg2Rad( x ) );
}

AngDeg atanDeg( double x )
{
  return Rad2Deg( atan( x ) );
}

// The arguments go to atan2 in the same order, so the first is the vertical (sine) part and the
// second the horizontal one: ( 1, 0 ) gives 90. A vector shorter than EPSILON in both parts has no
// usable direction and gives 0.
AngDeg atan2Deg( double x, double y )
{
  if( fabs( x ) < EPSILON && fabs( y ) < EPSILON )
    return 0.0;
  return Rad2Deg( atan2( x, y ) );
}

// Rounding can push a computed cosine just past 1 or -1, where acos would give NaN; such values
// are taken as the end of the range.
AngDeg acosDeg( double x )
{
  if( x >= 1 )
    return 0.0;
  if( x <= -1 )
    return 180.0;
  return Rad2Deg( acos( x ) );
}

AngDeg asinDeg( double x )
{
  if( x >= 1 )
    return 90.0;
  if( x <= -1 )
    return -90.0;
  return Rad2Deg( asin( x ) );
}

bool isAngInInterval( AngDeg ang, AngDeg angMin, AngDeg angMax )
{
  // Negative angles move up one turn. The test adds 360 first so that a tiny negative value, which
  // the sum would round to exactly 360, stays near 0 instead of jumping to the far end.
  if( ( ang + 360 ) < 360 )
    ang += 360;
  if( ( angMin + 360 ) < 360 )
    angMin += 360;
  if( ( angMax + 360 ) < 360 )
    angMax += 360;

  // Without a wrap both ends are excluded, with a wrap both are included. For -10 to 10 the limits
  // become 350 and 10: 0 is inside, while 180 lies above 10 and below 350 and is outside. Equal
  // limits take the second path and accept every angle.
  if( angMin < angMax )
    return angMin < ang && ang < angMax;
  // the interval wraps through 0
  return ! ( ang > angMax && ang < angMin );
}

// The result halves the smaller angle between the two, whichever is given first: 170 and -170 give
// 180, and 0 and 270 give -45, not 135. Opposite directions cancel out, and once both sums drop
// below EPSILON atan2Deg makes the result 0.
AngDeg getBisectorTwoAngles( AngDeg angMin, AngDeg angMax )
{
  // The direction of the sum of both unit vectors is right across +-180.
  return VecPosition::normalizeAngle(
      atan2Deg( ( sinDeg( angMin ) + sinDeg( angMax ) ) / 2.0,
                ( cosDeg( angMin ) + cosDeg( angMax ) ) / 2.0 ) );
}

/*****************************************************************************/
/******************************* VecPosition *********************************/
/*****************************************************************************/

std::ostream &operator<<( std::ostream &os, VecPosition p )
{
  return os << "( " << p.m_x << ", " << p.m_y << " )";
}

void VecPosition::show( CoordSystemT cs ) const
{
  if( cs == CARTESIAN )
    std::cout << *this << std::endl;
  else
    std::cout << "( r: " << getMagnitude( ) << ", phi: " << getDirection( )
              << "  )";
}

std::string VecPosition::str( CoordSystemT cs ) const
{
  // Room for two of the largest doubles, which %f writes with more than 300 digits each.
  char buf[1024];
  if( cs == CARTESIAN )
    snprintf( buf, sizeof( buf ), "( %f, %f )", m_x, m_y );
  else
    snprintf( buf, sizeof( buf ), "( r: %f, phi: %f )", getMagnitude( ),
              getDirection( ) );
  return std::string( buf );
}

// Scales this vector in place and returns a copy. A vector no longer than EPSILON has no direction
// to stretch along and stays as it is, so normalize does not turn it into a unit vector. A
// negative d reverses the direction.
VecPosition VecPosition::setMagnitude( double d )
{
  double dMag = getMagnitude( );
  if( dMag > EPSILON )
    ( *this ) *= ( d / dMag );
  return *this;
}

AngDeg VecPosition::getDirection( ) const
{
  return atan2Deg( m_y, m_x );
}

bool VecPosition::isInFrontOf( const VecPosition &p ) const
{
  return m_x > p.m_x;
}

bool VecPosition::isInFrontOf( const double &d ) const
{
  return m_x > d;
}

bool VecPosition::isBehindOf( const VecPosition &p ) const
{
  return m_x < p.m_x;
}

bool VecPosition::isBehindOf( const double &d ) const
{
  return m_x < d;
}

bool VecPosition::isLeftOf( const VecPosition &p ) const
{
  return m_y < p.m_y;
}

bool VecPosition::isLeftOf( const double &d ) const
{
  return m_y < d;
}

bool VecPosition::isRightOf( const VecPosition &p ) const
{
  return m_y > p.m_y;
}

bool VecPosition::isRightOf( const double &d ) const
{
  return m_y > d;
}

// Both ends are excluded and the order counts: p1 must have the smaller x, or nothing is between.
// The Y variants work the same way with the smaller y first.
bool VecPosition::isBetweenX( const VecPosition &p1,
                              const VecPosition &p2 ) const
{
  return isInFrontOf( p1 ) && isBehindOf( p2 );
}

bool VecPosition::isBetweenX( const double &d1, const double &d2 ) const
{
  return isInFrontOf( d1 ) && isBehindOf( d2 );
}

bool VecPosition::isBetweenY( const VecPosition &p1,
                              const VecPosition &p2 ) const
{
  return isRightOf( p1 ) && isLeftOf( p2 );
}

bool VecPosition::isBetweenY( const double &d1, const double &d2 ) const
{
  return isRightOf( d1 ) && isLeftOf( d2 );
}

VecPosition VecPosition::normalize( )
{
  return setMagnitude( 1.0 );
}

VecPosition VecPosition::rotate( AngDeg angle )
{
  // a rotation matrix: one sine and cosine instead of going through the
  // polar form (a square root, an arc tangent, a sine and a cosine), and it
  // is called for every simulated step of every prediction
  double dSin, dCos;
  sinCosDeg( angle, &dSin, &dCos );
  // Held apart because the next line still needs the old m_x.
  double dX = m_x * dCos - m_y * dSin;
  m_y = m_x * dSin + m_y * dCos;
  m_x = dX;
  return *this;
}

// Changes this position itself. The shift must come before the turn, and relativeToGlobal undoes
// the two in reverse order. With origin ( 10, 5 ) and angle 90, the point ( 10, 8 ) becomes ( 0, 3
// ) and then ( 3, 0 ): three ahead, none sideways.
VecPosition VecPosition::globalToRelative( VecPosition origin, AngDeg ang )
{
  *this -= origin;
  return rotate( -ang );
}

VecPosition VecPosition::relativeToGlobal( VecPosition origin, AngDeg ang )
{
  rotate( ang );
  *this += origin;
  return *this;
}

// Fraction 0 gives this position and 1 gives p; from ( 0, 0 ) to ( 10, 20 ), 0.25 gives ( 2.5, 5
// ). Values outside 0 to 1 are not clamped and land on the line beyond the two points.
VecPosition VecPosition::getVecPositionOnLineFraction( const VecPosition &p,
                                                       double dFrac ) const
{
  return ( *this ) * ( 1.0 - dFrac ) + ( p * dFrac );
}

VecPosition VecPosition::getVecPositionFromPolar( double dMag, AngDeg ang )
{
  double dSin, dCos;
  sinCosDeg( ang, &dSin, &dCos );
  return VecPosition( dMag * dCos, dMag * dSin );
}

AngDeg VecPosition::normalizeAngle( AngDeg angle )
{
  // Far-off values are first brought near the interval in one exact step:
  // stepping by 360 alone would never end for huge or infinite values.
  if( fabs( angle ) > 3600.0 )
    angle = fmod( angle, 360.0 );
  // Both -180 and 180 are left alone, so the same direction can come out either way: 540 gives 180
  // and -540 gives -180.
  while( angle > 180.0 )
    angle -= 360.0;
  while( angle < -180.0 )
    angle += 360.0;
  return angle;
}

/*****************************************************************************/
/********************************* Circle ************************************/
/*****************************************************************************/

Circle::Circle( VecPosition pos, double dR )
{
  setCircle( pos, dR );
}

Circle::Circle( )
{
  // With radius 0 no point is inside, since isInside wants a distance strictly below the radius.
  setCircle( VecPosition( -1000.0, -1000.0 ), 0 );
}

void Circle::show( std::ostream &os ) const
{
  os << "c:" << m_posCenter << ", r:" << m_dRadius;
}

// The centre is moved even when the radius is refused; false then means that the circle now has
// radius 0.
bool Circle::setCircle( VecPosition pos, double dR )
{
  setCenter( pos );
  return setRadius( dR );
}

bool Circle::setRadius( double dR )
{
  if( dR > 0 )
  {
    m_dRadius = dR;
    return true;
  }
  m_dRadius = 0.0;
  return false;
}

double Circle::getRadius( ) const
{
  return m_dRadius;
}

bool Circle::setCenter( VecPosition pos )
{
  m_posCenter = pos;
  return true;
}

VecPosition Circle::getCenter( ) const
{
  return m_posCenter;
}

double Circle::getCircumference( ) const
{
  return TWO_PI * m_dRadius;
}

double Circle::getArea( ) const
{
  return PI * m_dRadius * m_dRadius;
}

bool Circle::isInside( VecPosition pos ) const
{
  return m_posCenter.getDistanceTo( pos ) < m_dRadius;
}

/*****************************************************************************/
/********************************** Line *************************************/
/*****************************************************************************/

Line::Line( double dA, double dB, double dC ) : m_a( dA ), m_b( dB ), m_c( dC )
{
}

std::ostream &operator<<( std::ostream &os, Line l )
{
  double a = l.m_a;
  double b = l.m_b;
  double c = l.m_c;

  if( a == 0 )
    return os << "x = " << -c / b;

  os << "y = ";
  if( b != 0 )
    os << -b / a << "x ";
  if( c > 0 )
    os << "- " << fabs( c / a );
  else if( c < 0 )
    os << "+ " << fabs( c / a );
  return os;
}

void Line::show( std::ostream &os ) const
{
  os << *this;
}

// Parallel lines give ( 0, 0 ), which a caller cannot tell from a real crossing at the origin. The
// vertical cases are split off because getYGivenX divides by a, so y has to come from the line
// that is not vertical.
VecPosition Line::getIntersection( Line line ) const
{
  double x, y;
  // Two horizontal lines may hold zeros of opposite sign as x coefficient,
  // which makes their quotients infinities of opposite sign.
  if( ( m_a / m_b ) == ( line.m_a / line.m_b ) ||
      ( m_b == 0 && line.m_b == 0 ) )
    return VecPosition( 0, 0 );  // parallel lines

  if( m_a == 0 )  // this line is vertical
  {
    x = -m_c / m_b;
    y = line.getYGivenX( x );
  }
  else if( line.m_a == 0 )  // the other line is vertical
  {
    x = -line.m_c / line.m_b;
    y = getYGivenX( x );
  }
  else
  {
    // Eliminating y from both equations leaves this x. For y = x (1, -1, 0) and y = -x + 4 (1, 1,
    // -4) it is -4 / -2 = 2, and y follows as 2.
    x = ( m_a * line.m_c - line.m_a * m_c ) /
        ( line.m_a * m_b - m_a * line.m_b );
    y = getYGivenX( x );
  }
  return VecPosition( x, y );
}

// Puts the line into the circle's equation and solves the quadratic. Only as many points as the
// returned count are meaningful, although both outputs are written whenever they are not null. For
// y = 0 and a circle of radius 5 around ( 3, 0 ) the equation is x^2 - 6x - 16 = 0, which gives (
// 8, 0 ) and ( -2, 0 ).
int Line::getCircleIntersectionPoints( Circle circle, VecPosition *posSolution1,
                                       VecPosition *posSolution2 ) const
{
  double      h = circle.getCenter( ).getX( );
  double      k = circle.getCenter( ).getY( );
  double      r = circle.getRadius( );
  double      dSol1 = 0.0, dSol2 = 0.0;
  int         iSol;
  VecPosition pos1, pos2;

  if( fabs( m_a ) < EPSILON )  // vertical line x = -c/b
  {
    double x = -m_c / m_b;
    iSol = Geometry::abcFormula( 1, -2 * k,
                                 ( x - h ) * ( x - h ) + k * k - r * r, &dSol1,
                                 &dSol2 );
    pos1 = VecPosition( x, dSol1 );
    pos2 = VecPosition( x, dSol2 );
  }
  else  // y = da*x + db
  {
    double da = -m_b / m_a;
    double db = -m_c / m_a;
    double dA = da * da + 1;
    double dB = 2 * ( da * db - h - k * da );
    double dC = h * h + db * db - 2 * k * db + k * k - r * r;
    iSol = Geometry::abcFormula( dA, dB, dC, &dSol1, &dSol2 );
    pos1 = VecPosition( dSol1, da * dSol1 + db );
    pos2 = VecPosition( dSol2, da * dSol2 + db );
  }

  if( posSolution1 != nullptr )
    *posSolution1 = pos1;
  if( posSolution2 != nullptr )
    *posSolution2 = pos2;
  return iSol;
}

// The line through pos at right angles to this one: swapping a and b and negating one turns the
// direction by 90 degrees, and c is chosen so that pos satisfies the equation. For y = 0 and pos (
// 3, 4 ) it is x = 3.
Line Line::getTangentLine( VecPosition pos ) const
{
  return Line( m_b, -m_a, m_a * pos.getX( ) - m_b * pos.getY( ) );
}

VecPosition Line::getPointOnLineClosestTo( VecPosition pos ) const
{
  return getIntersection( getTangentLine( pos ) );
}

double Line::getDistanceWithPoint( VecPosition pos ) const
{
  return pos.getDistanceTo( getPointOnLineClosestTo( pos ) );
}

// Meant for two points on this line: a projection beyond one of them is farther from the other
// than the two are apart. The end points themselves count as between.
bool Line::isInBetween( VecPosition pos, VecPosition point1,
                        VecPosition point2 ) const
{
  VecPosition posProjection = getPointOnLineClosestTo( pos );
  double      dDist = point1.getDistanceTo( point2 );
  return posProjection.getDistanceTo( point1 ) <= dDist &&
         posProjection.getDistanceTo( point2 ) <= dDist;
}

double Line::getYGivenX( double x ) const
{
  if( m_a == 0 )
  {
    ERROR_LINE << "Cannot calculate Y coordinate: " << *this;
    return 0;
  }
  return -( m_b * x + m_c ) / m_a;
}

double Line::getXGivenY( double y ) const
{
  if( m_b == 0 )
  {
    ERROR_LINE << "Cannot calculate X coordinate";
    return 0;
  }
  return -( m_a * y + m_c ) / m_b;
}

double Line::getACoefficient( ) const
{
  return m_a;
}

double Line::getBCoefficient( ) const
{
  return m_b;
}

double Line::getCCoefficient( ) const
{
  return m_c;
}

// A non-vertical line gets a = 1, so b is the negated slope, and c makes pos2 fit: ( 1, 1 ) and (
// 3, 5 ) give b = -2 and c = 1, which is y = 2x - 1. Two equal points have no direction and yield
// the vertical line through them.
Line Line::makeLineFromTwoPoints( VecPosition pos1, VecPosition pos2 )
{
  double dA, dB;
  double dTemp = pos2.getX( ) - pos1.getX( );
  if( fabs( dTemp ) < EPSILON )  // vertical line
  {
    dA = 0.0;
    dB = 1.0;
  }
  else
  {
    dA = 1.0;
    dB = -( pos2.getY( ) - pos1.getY( ) ) / dTemp;
  }
  double dC = -dA * pos2.getY( ) - dB * pos2.getX( );
  return Line( dA, dB, dC );
}

Line Line::makeLineFromPositionAndAngle( VecPosition vec, AngDeg angle )
{
  return makeLineFromTwoPoints( vec, vec + VecPosition( 1, angle, POLAR ) );
}

/*****************************************************************************/
/********************************** Rect *************************************/
/*****************************************************************************/

Rect::Rect( VecPosition pos, VecPosition pos2 )
{
  setRectanglePoints( pos, pos2 );
}

void Rect::show( std::ostream &os ) const
{
  os << "rect(" << m_posLeftTop << " " << m_posRightBottom << ")";
}

bool Rect::isInside( VecPosition pos ) const
{
  return pos.isBetweenX( m_posRightBottom.getX( ), m_posLeftTop.getX( ) ) &&
         pos.isBetweenY( m_posLeftTop.getY( ), m_posRightBottom.getY( ) );
}

// Sorts the coordinates, so any two opposite corners will do: ( 0, 0 ) and ( 10, 5 ) give left top
// ( 10, 0 ) and right bottom ( 0, 5 ). The single-corner setters do not sort, and corners left in
// the wrong order make isInside false everywhere.
bool Rect::setRectanglePoints( VecPosition pos1, VecPosition pos2 )
{
  m_posLeftTop.setX( max( pos1.getX( ), pos2.getX( ) ) );
  m_posLeftTop.setY( min( pos1.getY( ), pos2.getY( ) ) );
  m_posRightBottom.setX( min( pos1.getX( ), pos2.getX( ) ) );
  m_posRightBottom.setY( max( pos1.getY( ), pos2.getY( ) ) );
  return true;
}

bool Rect::setPosLeftTop( VecPosition pos )
{
  m_posLeftTop = pos;
  return true;
}

VecPosition Rect::getPosLeftTop( ) const
{
  return m_posLeftTop;
}

bool Rect::setPosRightBottom( VecPosition pos )
{
  m_posRightBottom = pos;
  return true;
}

VecPosition Rect::getPosRightBottom( ) const
{
  return m_posRightBottom;
}

/*****************************************************************************/
/******************************** Geometry ***********************************/
/*****************************************************************************/

double Geometry::getLengthGeomSeries( double dFirst, double dRatio,
                                      double dSum )
{
  if( dRatio < 0 )
    ERROR_LINE << "negative ratio";

  // The sum formula solved for the power of the ratio: first 1, ratio 0.5 and sum 1.75 give 0.125,
  // and log( 0.125 ) / log( 0.5 ) is 3 terms. The length may be fractional. With a ratio between 0
  // and 1, a sum at or above the infinite sum (here 2) is never reached and gives -1.
  double dTemp = 1.0 + dSum * ( dRatio - 1.0 ) / dFirst;
  if( dTemp <= 0.0 )
    return -1.0;
  return log( dTemp ) / log( dRatio );
}

// The ratio must differ from 1, since the formula divides by 1 - dRatio. getFirstGeomSeries is the
// same formula solved for the first term.
double Geometry::getSumGeomSeries( double dFirst, double dRatio,
                                   double dLength )
{
  return dFirst * ( 1 - pow( dRatio, dLength ) ) / ( 1 - dRatio );
}

double Geometry::getSumInfGeomSeries( double dFirst, double dRatio )
{
  if( dRatio > 1 )
    ERROR_LINE << "series does not converge";
  return dFirst / ( 1 - dRatio );
}

double Geometry::getFirstGeomSeries( double dSum, double dRatio,
                                     double dLength )
{
  return dSum * ( 1 - dRatio ) / ( 1 - pow( dRatio, dLength ) );
}

double Geometry::getFirstInfGeomSeries( double dSum, double dRatio )
{
  if( dRatio > 1 )
    ERROR_LINE << "series does not converge";
  return dSum * ( 1 - dRatio );
}

// Returns the number of real roots and writes only that many: s2 is untouched for one root, both
// are for none. The coefficient a must not be zero. For positive a, s1 is the larger root.
int Geometry::abcFormula( double a, double b, double c, double *s1, double *s2 )
{
  double dDiscr = b * b - 4 * a * c;
  // Tested before the sign, so that a discriminant that rounding made slightly negative still
  // counts as one root, as for a line just touching a circle.
  if( fabs( dDiscr ) < EPSILON )
  {
    if( s1 != nullptr )
      *s1 = -b / ( 2 * a );
    return 1;
  }
  if( dDiscr < 0 )
    return 0;
  if( s1 != nullptr )
    *s1 = ( -b + sqrt( dDiscr ) ) / ( 2 * a );
  if( s2 != nullptr )
    *s2 = ( -b - sqrt( dDiscr ) ) / ( 2 * a );
  return 2;
}
