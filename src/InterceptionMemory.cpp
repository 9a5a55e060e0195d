#include "InterceptionMemory.h"

namespace
{

// Searches run every cycle while the agent goes for the ball; a gap longer
// than this means it stopped going for it.
const int MAX_CYCLES_BETWEEN_SEARCHES = 2;

}  // namespace

VecPosition InterceptionMemory::startSearch( Time timeNow )
{
  if( timeNow - m_timeLastSearch > MAX_CYCLES_BETWEEN_SEARCHES )
    m_posChosen = VecPosition( UnknownDoubleValue, UnknownDoubleValue );
  m_timeLastSearch = timeNow;
  return m_posChosen;
}

void InterceptionMemory::remember( VecPosition posChosen )
{
  m_posChosen = posChosen;
}
