#ifndef PREDICTIONSCENE_H
#define PREDICTIONSCENE_H

#include "SceneSetup.h"

// A world model of a left-side player (number 5 unless told otherwise) whose
// agent and ball state the tests set directly, as a perfect perception would.
struct PredictionScene : PlayerWorld
{
  ObjectT objAgent;

  explicit PredictionScene( int iNumber = 5 )
    : PlayerWorld( FT_INITIAL, 4 ), objAgent( joinTeam( wm, SIDE_LEFT, iNumber ) )
  {
    setNow( 10 );
  }

  // The server's defaults (type 0) and one heterogeneous type, as the
  // parameter messages of today's server would give them.
  static const int HETERO = 3;
  void useServerDefaults( )
  {
    SS.setStaminaMax( 8000 );
    SS.setPlayerSpeedMax( 1.05 );
    SS.setBallSpeedMax( 3.0 );
    wm.processNewHeteroPlayer( 0, 1.05, 45, 0.4, 5.0, 0.006, 0.3, 0.7, 0.1,
                               50, 1.0, 0.6 );
    // Drawn as the server draws types: decay 0.4 + 0.05, inertia 5 + 25 *
    // 0.05, dash power rate 0.006 - 0.0005 with stamina_inc_max 45 + 6000 *
    // 0.0005, kickable margin 0.7 + 0.05, effort 1 - 0.004 * 30.
    wm.processNewHeteroPlayer( HETERO, 1.05, 48, 0.45, 6.25, 0.0055, 0.3,
                               0.75, 0.15, 80, 0.88, 0.48 );
    useType( 0 );
  }

  void useType( int iType ) { wm.setHeteroPlayerType( objAgent, iType ); }

  void setNow( int iCycle ) { wm.setTimeLastSenseMessage( Time( iCycle, 0 ) ); }

  // Global body and neck angles; the stamina's effort goes to the agent too.
  void setAgent( VecPosition pos, VecPosition vel, AngDeg angBody,
                 AngDeg angNeck, Stamina sta = Stamina( 8000, 1, 1 ) )
  {
    Time now = wm.getCurrentTime( );
    wm.processSeeGlobalInfo( objAgent, now, pos, vel, angBody,
                             angNeck - angBody );
    wm.processNewAgentInfo( VQ_HIGH, VA_NORMAL, sta.getStamina( ),
                            sta.getEffort( ), vel.getMagnitude( ), 0,
                            VecPosition::normalizeAngle( angBody - angNeck ),
                            0, 0, 0, VecPosition( 0, 0 ) );
    wm.updateObjectRelativeFromGlobal( OBJECT_BALL );
  }

  void setBall( VecPosition pos, VecPosition vel )
  {
    wm.processSeeGlobalInfo( OBJECT_BALL, wm.getCurrentTime( ), pos, vel, 0,
                             0 );
    wm.updateObjectRelativeFromGlobal( OBJECT_BALL );
  }

  // Another player, seen at iCycleSeen at pos, with the body angle and
  // velocity the decoding of a visual message would have given it.
  void setPlayer( ObjectT o, VecPosition pos, int iCycleSeen,
                  AngDeg angBody = 0, VecPosition vel = VecPosition( 0, 0 ) )
  {
    wm.processSeeGlobalInfo( o, Time( iCycleSeen, 0 ), pos, vel, angBody, 0 );
    PlayerObject *player =
        dynamic_cast<PlayerObject *>( wm.getObjectPtrFromType( o ) );
    if( player != nullptr )
    {
      player->setGlobalBodyAngleLastSee( angBody );
      player->setGlobalVelocityLastSee( vel );
    }
  }

  // Makes the picture one of the current cycle's visual and body message,
  // as updateAll would, so that cached answers count from now.
  void takeMessagesOfNow( )
  {
    WorldModelTestPeer::setTimeLastSeeMessage( wm, wm.getCurrentTime( ) );
    WorldModelTestPeer::setTimeLastSenseMessage( wm, wm.getCurrentTime( ) );
  }
};

#endif
