#ifndef SKILLSCENE_H
#define SKILLSCENE_H

#include <string>

#include "BasicPlayer.h"
#include "PredictionScene.h"

// A player of our team during play-on whose picture is set directly (as a
// perfect visual message of the current cycle would leave it), with the
// skills working on that picture. Type 0 of today's server unless told
// otherwise (PredictionScene::HETERO is a heterogeneous type).
struct SkillScene
{
  PredictionScene scene;
  WorldModel     &wm = scene.wm;
  BasicPlayer     player{ nullptr, &scene.wm, &scene.SS, &scene.PS };

  explicit SkillScene( int iNumber = 5 ) : scene( iNumber )
  {
    scene.useServerDefaults( );
    scene.SS.setCatchableAreaL( 1.2 );
    wm.setPlayMode( PM_PLAY_ON );
    scene.takeMessagesOfNow( );
  }

  // A new cycle of fresh messages: cached answers of the last one are old.
  void setNow( int iCycle )
  {
    scene.setNow( iCycle );
    scene.takeMessagesOfNow( );
  }

  // The neck relative to the body. Set the agent before the ball.
  void setAgent( VecPosition pos, AngDeg angBody,
                 VecPosition vel = VecPosition( 0, 0 ), AngDeg angNeckRel = 0,
                 Stamina sta = Stamina( 8000, 1, 1 ) )
  {
    scene.setAgent( pos, vel, angBody,
                    VecPosition::normalizeAngle( angBody + angNeckRel ), sta );
  }

  void setBall( VecPosition pos, VecPosition vel = VecPosition( 0, 0 ) )
  {
    scene.setBall( pos, vel );
  }

  void setOpponent( int iNumber, VecPosition pos, AngDeg angBody = 0 )
  {
    scene.setPlayer( SoccerTypes::getOpponentObjectFromIndex( iNumber - 1 ),
                     pos, wm.getCurrentCycle( ), angBody );
  }

  // The command as the server would get it.
  std::string text( SoccerCommand soc )
  {
    char str[MAX_COMMAND_STRING];
    soc.getCommandString( str, &scene.SS );
    return str;
  }

  // The world model's own one-cycle prediction of the outcome.
  VecPosition agentAfter( SoccerCommand soc ) const
  {
    return wm.predictAgentPosAfterCommand( soc );
  }

  AngDeg bodyAfter( SoccerCommand soc ) const
  {
    VecPosition pos, vel;
    AngDeg      angBody, angNeck;
    wm.predictAgentStateAfterCommand( soc, &pos, &vel, &angBody, &angNeck );
    return angBody;
  }

  VecPosition ballAfter( SoccerCommand soc, VecPosition *vel = nullptr ) const
  {
    VecPosition pos;
    wm.predictBallInfoAfterCommand( soc, &pos, vel );
    return pos;
  }

  double kickDist( ) const { return scene.SS.getMaximalKickDist( ); }
};

#endif
