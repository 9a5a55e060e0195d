/*
 * Tests plane geometry in degrees: angle helpers, points, lines, circles, rectangles, and the
 * series and root formulas. Most tests run a table of cases through one function and compare with
 * results worked out by hand; others apply a function and its inverse and expect the start value
 * back. Special results are pinned as well, such as (0, 0) for parallel lines, 0 with a message on
 * std::cerr, or -1 for a distance out of reach. Callers depend on these, so a change in one is a
 * change in behaviour.
 */
#include "Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureStream.h"

namespace
{

template <class T>
std::string printed( const T &t )
{
  std::ostringstream os;
  os << t;
  return os.str( );
}

// Compares the coordinates one by one, so dTol bounds the error in x and in y and not the distance
// between the points.
void expectNear( VecPosition expected, VecPosition actual, double dTol,
                 const std::string &strWhat )
{
  EXPECT_NEAR( expected.getX( ), actual.getX( ), dTol ) << strWhat;
  EXPECT_NEAR( expected.getY( ), actual.getY( ), dTol ) << strWhat;
}

/*************************** angle helpers **********************************/

TEST( Angle, normalizeKeepsBothEndsAndTerminatesOnAnyValue )
{
  // Both ends of the range are kept, so one direction has two forms: 540 becomes 180 but -540
  // becomes -180. The last case is 14490, which is 40 full turns and 90.
  struct Case { double dIn, dOut; };
  const std::vector<Case> cases = {
    { 180, 180 }, { -180, -180 }, { 540, 180 }, { -540, -180 },
    { 181, -179 }, { -181, 179 }, { 720, 0 }, { 45, 45 },
    { 3600 * 4 + 90, 90 },
  };
  for( const Case &c : cases )
    EXPECT_DOUBLE_EQ( c.dOut, VecPosition::normalizeAngle( c.dIn ) ) << c.dIn;

  // Neighbouring doubles near 1e20 lie 16384 apart, so subtracting 360 gives the same number again
  // and a loop of such steps would not end. The exact angle means nothing at that size; just the
  // range is checked.
  for( double d : { 1e20, -1e300, 123456789.5 } )
  {
    double dNorm = VecPosition::normalizeAngle( d );
    EXPECT_TRUE( dNorm >= -180 && dNorm <= 180 ) << d << " -> " << dNorm;
  }
  // no endless loop on values that 360 can no longer change
  EXPECT_TRUE( std::isnan( VecPosition::normalizeAngle(
                 std::numeric_limits<double>::infinity( ) ) ) );
}

TEST( Angle, intervalIsOpenUnlessItWrapsThroughZero )
{
  struct Case { double ang, angMin, angMax; bool bIn; };
  // The results follow from mapping the angles to 0..360 first. -175 in 170..-170 becomes 185 in
  // 170..190: no wrap, inside. -100 in -90..90 becomes 260 in 270..90: this wraps, and 260 is
  // neither from 270 up nor up to 90, so it is outside.
  const std::vector<Case> cases = {
    { 0,    -45, 45,   true  },   // wraps: -45 becomes 315
    { 45,   0,   45,   false },   // open bounds
    { 0,    0,   45,   false },
    { 45,   300, 45,   true  },   // closed bounds when wrapping
    { 300,  300, 45,   true  },
    { 100,  300, 45,   false },
    { -175, 170, -170, true  },   // both ends map above 180: no wrap
    { -170, 170, -170, false },
    { 180,  170, -170, true  },
    { 0,    170, -170, false },
    { 10,   -90, 90,   true  },
    { -100, -90, 90,   false },
  };
  for( const Case &c : cases )
    EXPECT_EQ( c.bIn, isAngInInterval( c.ang, c.angMin, c.angMax ) )
      << c.ang << " in [" << c.angMin << ", " << c.angMax << "]";
}

TEST( Angle, bisectorIsRightAcrossTheSeam )
{
  struct Case { double angMin, angMax, angOut; };
  // The plain mean of 170 and -170 would be 0, the opposite direction. The order of the two angles
  // does not matter here, and the result must be 180, not -180. For 0 and 180, which point in
  // opposite directions, 0 is expected.
  const std::vector<Case> cases = {
    { 170, -170, 180 }, { -170, 170, 180 }, { 10, 50, 30 },
    { -10, 10, 0 }, { 80, 100, 90 }, { 0, 180, 0 },
  };
  for( const Case &c : cases )
    EXPECT_NEAR( c.angOut, getBisectorTwoAngles( c.angMin, c.angMax ), 1e-9 )
      << c.angMin << ", " << c.angMax;
}

TEST( Angle, inverseFunctionsClampOutOfRangeArguments )
{
  struct Case { double (*f)( double ); double x, dOut; };
  // An argument slightly beyond 1, as rounding can produce, must give the end value; the standard
  // acos and asin would return NaN.
  const std::vector<Case> cases = {
    { acosDeg, 1.0000001, 0 },   { acosDeg, -1.5, 180 }, { acosDeg, 0, 90 },
    { asinDeg, 1.0000001, 90 },  { asinDeg, -7, -90 },   { asinDeg, 0.5, 30 },
    { atanDeg, 1, 45 },
  };
  for( const Case &c : cases )
    EXPECT_NEAR( c.dOut, c.f( c.x ), 1e-9 ) << c.x;

  // The exact angle would be 135, but when both arguments are this small they count as zero and
  // the result is 0. sign has no such tolerance: 1e-300 is positive, and 0 gives -1.
  EXPECT_EQ( 0.0, atan2Deg( 0.00005, -0.00005 ) );
  EXPECT_NEAR( -90.0, atan2Deg( -1, 0 ), 1e-9 );
  EXPECT_EQ( -1, sign( 0 ) );
  EXPECT_EQ( 1, sign( 1e-300 ) );
}

/***************************** VecPosition **********************************/

TEST( VecPosition, polarFormIsNotExact )
{
  // Pi/2 cannot be stored exactly, so its cosine is about 6.1e-17 instead of 0. Compare points
  // made from polar form with a tolerance.
  VecPosition pos( 1, 90, POLAR );
  EXPECT_NE( 0.0, pos.getX( ) );
  EXPECT_NEAR( 6.1e-17, pos.getX( ), 1e-18 );
  EXPECT_DOUBLE_EQ( 1.0, pos.getY( ) );
  EXPECT_EQ( 0.0, VecPosition( 0, 0 ).getDirection( ) );
}

TEST( VecPosition, frameConversionsAreInverse )
{
  struct Case { VecPosition pos, origin; double ang; VecPosition relative; };
  // The origin is subtracted first, then the result is turned by minus the angle. In the third
  // case (-5, 3) minus (-5, -2) is (0, 5), and turning that by +90 gives (-5, 0).
  const std::vector<Case> cases = {
    { VecPosition( 10, 0 ),  VecPosition( 0, 0 ),   90,  VecPosition( 0, -10 ) },
    { VecPosition( 1, 1 ),   VecPosition( 1, 1 ),   33,  VecPosition( 0, 0 )   },
    { VecPosition( -5, 3 ),  VecPosition( -5, -2 ), -90, VecPosition( -5, 0 )  },
    { VecPosition( 52.5, 0 ), VecPosition( 0, 0 ),  180, VecPosition( -52.5, 0 ) },
  };
  for( const Case &c : cases )
  {
    // Both conversions change the object itself, so they work on a copy and c.pos stays available
    // for the check of the round trip.
    VecPosition rel = c.pos;
    rel.globalToRelative( c.origin, c.ang );
    expectNear( c.relative, rel, 1e-9, "globalToRelative" );
    rel.relativeToGlobal( c.origin, c.ang );
    expectNear( c.pos, rel, 1e-9, "round trip" );
  }
}

TEST( VecPosition, magnitudeOfNearZeroVectorIsLeftAlone )
{
  VecPosition tiny( 0.00005, 0.00005 );
  // setMagnitude also changes its object. The copy keeps tiny as an independent value to compare
  // with.
  EXPECT_EQ( tiny, VecPosition( tiny ).setMagnitude( 3 ) );

  VecPosition pos( 3, 4 );
  pos.setMagnitude( 10 );
  expectNear( VecPosition( 6, 8 ), pos, 1e-12, "scaled" );
  EXPECT_NEAR( 1.0, VecPosition( -7, 2 ).normalize( ).getMagnitude( ), 1e-12 );

  VecPosition rotated = VecPosition( 2, 0 ).rotate( 90 );
  expectNear( VecPosition( 0, 2 ), rotated, 1e-12, "rotate" );
}

TEST( VecPosition, printedForms )
{
  VecPosition pos( 1.5, -2 );
  EXPECT_EQ( "( 1.5, -2 )", printed( pos ) );
  EXPECT_EQ( "( 1.500000, -2.000000 )", pos.str( ) );
  EXPECT_EQ( "( r: 2.000000, phi: 90.000000 )",
             VecPosition( 0, 2 ).str( POLAR ) );

  // show writes to std::cout. The Cartesian form ends the line, the polar form does not and has
  // two blanks before the bracket.
  CaptureStream out( std::cout );
  pos.show( );
  VecPosition( 2, 0 ).show( POLAR );
  EXPECT_EQ( "( 1.5, -2 )\n( r: 2, phi: 0  )", out.text( ) );
}

TEST( VecPosition, comparisonsAndBetweenAreStrict )
{
  VecPosition pos( 1, 2 );
  EXPECT_TRUE( pos.isBetweenX( 0, 2 ) );
  EXPECT_FALSE( pos.isBetweenX( 1, 2 ) );
  EXPECT_FALSE( pos.isBetweenX( 2, 0 ) );       // smaller bound first
  EXPECT_TRUE( pos.isBetweenY( VecPosition( 0, 1 ), VecPosition( 0, 3 ) ) );
  EXPECT_FALSE( pos.isBetweenY( 2, 3 ) );
  // Comparing with a number looks at both coordinates: (1, 2) differs from 1.0 although its x is
  // equal.
  EXPECT_TRUE( VecPosition( 2, 2 ) == 2.0 );
  EXPECT_TRUE( pos != 1.0 );
  expectNear( VecPosition( 2, 3 ),
              pos.getVecPositionOnLineFraction( VecPosition( 3, 4 ), 0.5 ),
              1e-12, "fraction" );
}

/******************************** Line **************************************/

TEST( Line, verticalLineFromTwoPoints )
{
  // A line is stored as a*y + b*x + c = 0, with the y coefficient first. A vertical line has a =
  // 0, so x = 3 is held as (0, 1, -3).
  Line line = Line::makeLineFromTwoPoints( VecPosition( 3, 1 ),
                                           VecPosition( 3, 5 ) );
  EXPECT_EQ( 0.0, line.getACoefficient( ) );
  EXPECT_EQ( 1.0, line.getBCoefficient( ) );
  EXPECT_EQ( -3.0, line.getCCoefficient( ) );
  EXPECT_EQ( "x = 3", printed( line ) );
  EXPECT_DOUBLE_EQ( 3.0, line.getXGivenY( 17 ) );

  CaptureStream err( std::cerr );
  // The 0 returned here is a valid coordinate too; just the message tells that there was no
  // answer.
  EXPECT_EQ( 0.0, line.getYGivenX( 3 ) );
  EXPECT_EQ( "(Line::getYGivenX) Cannot calculate Y coordinate: x = 3\n",
             err.text( ) );
}

TEST( Line, horizontalLineCannotGiveX )
{
  Line line = Line::makeLineFromPositionAndAngle( VecPosition( 0, 4 ), 0 );
  EXPECT_NEAR( 4.0, line.getYGivenX( -20 ), 1e-12 );
  Line exact( 1, 0, -4 );
  CaptureStream err( std::cerr );
  EXPECT_EQ( 0.0, exact.getXGivenY( 4 ) );
  EXPECT_EQ( "(Line::getXGivenY) Cannot calculate X coordinate\n", err.text( ) );
}

TEST( Line, printedForm )
{
  struct Case { Line line; std::string str; };
  // Solved for y, the slope is -b/a and the offset -c/a: (1, -2, 3) gives 2x - 3. A zero offset is
  // left out but the blank after x stays, and a zero slope leaves the sign of the offset in front.
  const std::vector<Case> cases = {
    { Line( 1, -2, 3 ),  "y = 2x - 3" },
    { Line( 1, -2, -3 ), "y = 2x + 3" },
    { Line( 1, 0.5, 0 ), "y = -0.5x " },
    { Line( 1, 0, -4 ),  "y = + 4" },
    { Line( 0, 1, 2.5 ), "x = -2.5" },
  };
  for( const Case &c : cases )
    EXPECT_EQ( c.str, printed( c.line ) );
}

TEST( Line, intersections )
{
  Line vertical   = Line::makeLineFromTwoPoints( VecPosition( 3, 1 ),
                                                 VecPosition( 3, 5 ) );
  Line horizontal = Line::makeLineFromTwoPoints( VecPosition( -1, 2 ),
                                                 VecPosition( 4, 2 ) );
  Line diagonal   = Line::makeLineFromTwoPoints( VecPosition( 0, 0 ),
                                                 VecPosition( 1, 1 ) );
  Line antiDiag   = Line::makeLineFromPositionAndAngle( VecPosition( 0, 4 ),
                                                        -45 );
  Line parallel   = Line::makeLineFromTwoPoints( VecPosition( 0, 1 ),
                                                 VecPosition( 1, 2 ) );
  struct Case { Line l1, l2; VecPosition pos; };
  // Parallel lines give (0, 0), which is also a possible crossing point, so a caller who must tell
  // them apart has to compare the lines first.
  const std::vector<Case> cases = {
    { vertical,   horizontal, VecPosition( 3, 2 ) },
    { horizontal, vertical,   VecPosition( 3, 2 ) },
    { vertical,   diagonal,   VecPosition( 3, 3 ) },
    { diagonal,   antiDiag,   VecPosition( 2, 2 ) },
    { diagonal,   parallel,   VecPosition( 0, 0 ) },
    { vertical,   Line( 0, 1, 7 ), VecPosition( 0, 0 ) },
    { horizontal, Line( 1, 0, 5 ), VecPosition( 0, 0 ) },
    // horizontal lines built in opposite directions differ in the sign of
    // their zero x coefficient and are parallel all the same
    { horizontal, Line::makeLineFromTwoPoints( VecPosition( 4, -3 ),
                                               VecPosition( -1, -3 ) ),
      VecPosition( 0, 0 ) },
  };
  // No pair may print a message, so vertical lines must not end up in getYGivenX, which would
  // report them.
  CaptureStream err( std::cerr );
  for( const Case &c : cases )
    expectNear( c.pos, c.l1.getIntersection( c.l2 ), 1e-9,
                printed( c.l1 ) + " with " + printed( c.l2 ) );
  EXPECT_EQ( "", err.text( ) );
}

TEST( Line, closestPointAndDistance )
{
  struct Case { Line line; VecPosition pos, posFoot; };
  const std::vector<Case> cases = {
    { Line::makeLineFromTwoPoints( VecPosition( 3, 1 ), VecPosition( 3, 5 ) ),
      VecPosition( 0, 10 ), VecPosition( 3, 10 ) },
    { Line( 1, 0, -2 ), VecPosition( -4, -1 ), VecPosition( -4, 2 ) },
    { Line::makeLineFromTwoPoints( VecPosition( 0, 0 ), VecPosition( 1, 1 ) ),
      VecPosition( 0, 2 ), VecPosition( 1, 1 ) },
  };
  for( const Case &c : cases )
  {
    expectNear( c.posFoot, c.line.getPointOnLineClosestTo( c.pos ), 1e-9,
                printed( c.line ) );
    EXPECT_NEAR( c.pos.getDistanceTo( c.posFoot ),
                 c.line.getDistanceWithPoint( c.pos ), 1e-9 );
  }
}

TEST( Line, isInBetweenIncludesTheEnds )
{
  // What counts is the foot of the point on the line, not the point itself: (0, 5) has its foot at
  // (0, 0), between the ends, and (2, -3) has it exactly on p2.
  Line line( 1, 0, 0 );   // y = 0
  VecPosition p1( -2, 0 ), p2( 2, 0 );
  struct Case { VecPosition pos; bool bIn; };
  const std::vector<Case> cases = {
    { VecPosition( 0, 5 ), true }, { VecPosition( 2, -3 ), true },
    { VecPosition( -2, 1 ), true }, { VecPosition( 2.01, 0 ), false },
    { VecPosition( -9, 0 ), false },
  };
  for( const Case &c : cases )
    EXPECT_EQ( c.bIn, line.isInBetween( c.pos, p1, p2 ) ) << c.pos;
}

TEST( Line, circleIntersectionPointsLieOnBoth )
{
  // The circle spans x from -1 to 3 and y from 0 to 4. So x = 3 and y = 4 touch it and must give
  // one solution, not two equal ones.
  Circle circle( VecPosition( 1, 2 ), 2 );
  struct Case { Line line; int iNr; };
  const std::vector<Case> cases = {
    { Line::makeLineFromPositionAndAngle( VecPosition( 1, 2 ), 30 ), 2 },
    { Line::makeLineFromTwoPoints( VecPosition( 2, -5 ), VecPosition( 2, 5 ) ), 2 },
    { Line::makeLineFromTwoPoints( VecPosition( 3, -5 ), VecPosition( 3, 5 ) ), 1 },
    { Line( 1, 0, -4 ), 1 },               // y = 4 touches the top
    { Line( 1, 0, -4.5 ), 0 },
    { Line( 0, 1, 10 ), 0 },               // x = -10
  };
  for( const Case &c : cases )
  {
    // (99, 99) lies far from the circle, so a solution that is counted but not stored fails the
    // distance check.
    VecPosition pos1( 99, 99 ), pos2( 99, 99 );
    int iNr = c.line.getCircleIntersectionPoints( circle, &pos1, &pos2 );
    ASSERT_EQ( c.iNr, iNr ) << printed( c.line );
    std::vector<VecPosition> sols = { pos1, pos2 };
    for( int i = 0; i < iNr; i++ )
    {
      EXPECT_NEAR( 2.0, sols[i].getDistanceTo( circle.getCenter( ) ), 1e-6 )
        << printed( c.line );
      EXPECT_NEAR( 0.0, c.line.getDistanceWithPoint( sols[i] ), 1e-6 )
        << printed( c.line );
    }
  }
  // callers that want one solution only pass null for the other
  Line line( 1, 0, -2 );
  EXPECT_EQ( 2, line.getCircleIntersectionPoints( circle, nullptr, nullptr ) );
}

/**************************** Circle and Rect *******************************/

TEST( Circle, radiusIsNeverNegativeAndInsideIsStrict )
{
  // A negative radius becomes 0, and then not even the centre is inside, since the distance must
  // be smaller than the radius.
  Circle circle( VecPosition( 1, 1 ), -2 );
  EXPECT_EQ( 0.0, circle.getRadius( ) );
  EXPECT_FALSE( circle.isInside( VecPosition( 1, 1 ) ) );
  EXPECT_FALSE( circle.setRadius( 0 ) );
  EXPECT_TRUE( circle.setRadius( 3 ) );
  EXPECT_TRUE( circle.isInside( VecPosition( 3.9, 1 ) ) );
  EXPECT_FALSE( circle.isInside( VecPosition( 4, 1 ) ) );
  EXPECT_NEAR( 6 * 3.141592653589793, circle.getCircumference( ), 1e-12 );
  EXPECT_NEAR( 9 * 3.141592653589793, circle.getArea( ), 1e-12 );

  std::ostringstream os;
  Circle( ).show( os );
  EXPECT_EQ( "c:( -1000, -1000 ), r:0", os.str( ) );
}

TEST( Rect, cornersAreNormalisedAndBorderIsOutside )
{
  // The corners are given the wrong way round and come out swapped: the left top is the one with
  // the larger x and the smaller y.
  Rect rect( VecPosition( -10, 5 ), VecPosition( 10, -5 ) );
  EXPECT_EQ( VecPosition( 10, -5 ), rect.getPosLeftTop( ) );
  EXPECT_EQ( VecPosition( -10, 5 ), rect.getPosRightBottom( ) );
  std::ostringstream os;
  rect.show( os );
  EXPECT_EQ( "rect(( 10, -5 ) ( -10, 5 ))", os.str( ) );

  struct Case { VecPosition pos; bool bIn; };
  const std::vector<Case> cases = {
    { VecPosition( 0, 0 ), true },     { VecPosition( 9.99, -4.99 ), true },
    { VecPosition( 10, 0 ), false },   { VecPosition( 0, -5 ), false },
    { VecPosition( -10, 5 ), false },  { VecPosition( 11, 0 ), false },
  };
  for( const Case &c : cases )
    EXPECT_EQ( c.bIn, rect.isInside( c.pos ) ) << c.pos;
}

/****************************** Geometry ************************************/

// A ball kicked at 2.7 with decay 0.94: distance after n cycles, and the
// number of cycles to cover a distance, must agree with each other.
TEST( Geometry, seriesLengthAndSumAreInverse )
{
  const double dSpeed = 2.7, dDecay = 0.94;
  for( double dDist : { 1.0, 10.0, 30.0, 44.0 } )
  {
    // The length need not be whole: a distance of 10 takes about 4.06 cycles. Rounding it inside
    // the function would break the way back.
    double dLength = Geometry::getLengthGeomSeries( dSpeed, dDecay, dDist );
    EXPECT_NEAR( dDist, Geometry::getSumGeomSeries( dSpeed, dDecay, dLength ),
                 1e-9 );
    EXPECT_NEAR( dSpeed,
                 Geometry::getFirstGeomSeries( dDist, dDecay, dLength ), 1e-9 );
  }
  // The limit is 2.7 / (1 - 0.94) = 45, so 44 can still be reached and 46 cannot.
  double dMax = Geometry::getSumInfGeomSeries( dSpeed, dDecay );
  EXPECT_NEAR( 45.0, dMax, 1e-9 );
  EXPECT_NEAR( dSpeed, Geometry::getFirstInfGeomSeries( dMax, dDecay ), 1e-9 );
  // beyond what the ball can ever cover
  EXPECT_EQ( -1.0, Geometry::getLengthGeomSeries( dSpeed, dDecay, 46.0 ) );
}

TEST( Geometry, badRatiosAreReported )
{
  CaptureStream err( std::cerr );
  Geometry::getLengthGeomSeries( 1, -0.5, 1 );
  Geometry::getSumInfGeomSeries( 1, 1.5 );
  Geometry::getFirstInfGeomSeries( 1, 1.5 );
  EXPECT_EQ( "(Geometry::getLengthGeomSeries) negative ratio\n"
             "(Geometry::getSumInfGeomSeries) series does not converge\n"
             "(Geometry::getFirstInfGeomSeries) series does not converge\n",
             err.text( ) );
}

TEST( Geometry, abcFormulaRoots )
{
  struct Case { double a, b, c; int iNr; double s1, s2; };
  // With two roots, the one with the positive square root comes first: for 2, -2, -4 the
  // discriminant is 36, giving (2 + 6) / 4 = 2 and (2 - 6) / 4 = -1.
  const std::vector<Case> cases = {
    { 1, 2, 1,   1, -1, 77 },        // s2 untouched with one root
    { 1, 0, -4,  2, 2, -2 },
    { 2, -2, -4, 2, 2, -1 },
    { 1, 0, 4,   0, 77, 77 },
  };
  for( const Case &c : cases )
  {
    // 77 is not a root in these cases, so it shows which outputs were left unwritten.
    double s1 = 77, s2 = 77;
    EXPECT_EQ( c.iNr, Geometry::abcFormula( c.a, c.b, c.c, &s1, &s2 ) );
    EXPECT_DOUBLE_EQ( c.s1, s1 );
    EXPECT_DOUBLE_EQ( c.s2, s2 );
  }
}

} // namespace
