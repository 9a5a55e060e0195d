/*
 * Splits a recorded game into possessions and into the ball's entries into each side's own third.
 * A single walk takes the steps in order and, within a step, first takes in its touches, then
 * judges the play mode, then counts the step and last follows the ball over the third lines. The
 * later stages rely on this order, as they read the open possession and last touching side that
 * the earlier ones have just updated.
 */
#include "Possession.h"

namespace
{

// A ball that left a third counts as entering it again only once it was this
// far outside: one rolling along the line enters once.
const double THIRD_MARGIN = 1.0;

class PossessionWalk
{
  const GameRecord                 &m_record;
  const std::vector<RecordedCycle> &m_steps;
  PossessionLog                     m_log;
  bool                              m_bOpen = false;  // possessions.back( )
  Touch                             m_last;  // the open one's last touch
  int  m_iLastSide = -1;                     // of the last touch overall
  int  m_aiEntry[2] = { -1, -1 };            // the open entry per side
  bool m_abInThird[2] = { false, false };

public:
  explicit PossessionWalk( const GameRecord &record )
    : m_record( record ), m_steps( record.cycles( ) )
  {
  }

  PossessionLog walk( const std::vector<Touch> &touches )
  {
    size_t t = 0;
    for( size_t i = 0; i < m_steps.size( ); i++ )
    {
      // The touches must be sorted by step: one whose step has already passed would never match i
      // again and would hold up all after it.
      for( ; t < touches.size( ) && touches[t].iStep == i; t++ )
        touch( touches[t] );
      modeOf( i );
      countStep( i );
      followThirds( i );
    }
    if( m_bOpen )
      close( m_steps.size( ), END_OTHER, "" );
    return m_log;
  }

private:
  Possession &current( ) { return m_log.possessions.back( ); }

  void touch( const Touch &t )
  {
    m_iLastSide = t.iSide;
    // A shot by side 0 marks the entry into side 1's third and closes it, so a later close finds
    // none open and cannot reset the mark.
    if( t.bShot )
      closeEntry( 1 - t.iSide, true );
    if( m_bOpen && current( ).iSide == t.iSide )
    {
      m_last = t;
      return;
    }
    // lossBy( ) reads m_last, so the old possession is closed before m_last takes the new touch.
    if( m_bOpen )
      close( t.iStep, lossBy( t ), "" );
    Possession p;
    p.iSide = t.iSide;
    p.iStart = t.iStep;
    m_log.possessions.push_back( p );
    m_bOpen = true;
    m_last = t;
  }

  PossessionEndT lossBy( const Touch &taker ) const
  {
    if( m_last.bShot )
      return END_SHOT;
    if( m_last.bRestart )
      return END_RESTART_LOST;
    if( takenFromCarrier( m_record, m_last, taker ) )
      return END_DRIBBLE_LOST;
    return END_PASS_INTERCEPTED;
  }

  // A stop ends the open possession unless it gives the side its own restart.
  void modeOf( size_t i )
  {
    const std::string &strMode = m_steps[i].strPlayMode;
    if( ! m_bOpen || isPlayOn( m_steps[i] ) ||
        ( i > 0 && m_steps[i - 1].strPlayMode == strMode ) )
      return;
    // A goal ends the possession even if restartSide( ) names the same side for it.
    bool bGoal = strMode == "goal_l" || strMode == "goal_r";
    if( ! bGoal && restartSide( strMode ) == current( ).iSide )
      return;
    PossessionEndT end = m_last.bShot               ? END_SHOT
                         : isBallOutMode( strMode ) ? END_BALL_OUT
                                                    : END_OTHER;
    close( i, end, strMode );
  }

  void countStep( size_t i )
  {
    if( ! isLive( m_steps[i] ) )
      return;
    // This count goes on between possessions, since m_iLastSide outlives the one it came from.
    if( m_iLastSide >= 0 )
      m_log.aiLastTouchCycles[m_iLastSide]++;
    if( ! m_bOpen )
      return;
    Possession &p = current( );
    p.iPlayOnCycles++;
    SideT side = p.iSide == 0 ? SIDE_LEFT : SIDE_RIGHT;
    if( toTeamFrame( m_steps[i].posBall, side ).getX( ) > THIRD_X )
      p.bAttackingThird = true;
  }

  void followThirds( size_t i )
  {
    for( int iSide = 0; iSide < 2; iSide++ )
    {
      SideT  side = iSide == 0 ? SIDE_LEFT : SIDE_RIGHT;
      double dX = toTeamFrame( m_steps[i].posBall, side ).getX( );
      if( dX >= -THIRD_X )
        closeEntry( iSide, false );
      bool bInside = dX < -THIRD_X;
      // m_abInThird also follows the ball during stops and the side's own possession, so a ball
      // already inside when the opponent wins it is no entry.
      if( bInside && ! m_abInThird[iSide] && m_bOpen &&
          current( ).iSide != iSide && i > 0 && isLive( m_steps[i] ) &&
          isLive( m_steps[i - 1] ) )
      {
        m_aiEntry[iSide] = (int)m_log.entries.size( );
        m_log.entries.push_back( { iSide, i, false } );
      }
      // At x = -17.6 the flag is set; at -17.0 the entry is closed but the flag stays, so rolling
      // back in adds no entry until the ball has been beyond -16.5.
      if( bInside )
        m_abInThird[iSide] = true;
      else if( dX > -THIRD_X + THIRD_MARGIN )
        m_abInThird[iSide] = false;
    }
  }

  void closeEntry( int iSide, bool bShot )
  {
    if( m_aiEntry[iSide] < 0 )
      return;
    m_log.entries[m_aiEntry[iSide]].bShot = bShot;
    m_aiEntry[iSide] = -1;
  }

  void close( size_t iStep, PossessionEndT end, const std::string &strMode )
  {
    Possession &p = current( );
    // The end is exclusive: the next possession may start at this same step.
    p.iEnd = iStep;
    p.end = end;
    p.strStopMode = strMode;
    m_bOpen = false;
    closeEntry( 1 - p.iSide, false );  // the entry it made, if still open
  }
};

}  // namespace

PossessionLog followPossessions( const GameRecord         &record,
                                 const std::vector<Touch> &touches )
{
  return PossessionWalk( record ).walk( touches );
}
