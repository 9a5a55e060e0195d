#ifndef INTERCEPTIONMEMORY_H
#define INTERCEPTIONMEMORY_H

#include "Geometry.h"
#include "SoccerTypes.h"

// The ball position that the last interception search chose, and when that
// search ran. The next search prefers a point close to it, so that the
// agent does not switch between two nearly equal points from one cycle to
// the next. A point that has not been searched for in a while is
// forgotten: the situation it belonged to is over.
class InterceptionMemory
{
  Time        m_timeLastSearch{ -1, 0 };
  VecPosition m_posChosen{ 0, 0 };

public:
  // Marks the start of a search at timeNow and returns the point to prefer;
  // a forgotten point is unknown (UnknownDoubleValue in both coordinates).
  VecPosition startSearch( Time timeNow );
  // Keeps the point this search chose.
  void remember( VecPosition posChosen );
};

#endif
