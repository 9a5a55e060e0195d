#ifndef BASICPLAYER_H
#define BASICPLAYER_H

#include "ActHandler.h"
#include "Geometry.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "SoccerTypes.h"
#include "WorldModel.h"

// The skills of the player: each turns one intention into the one command to
// send this cycle, computed from the world model, which it never changes.
// Sending is the caller's business.
class BasicPlayer
{
protected:
  ActHandler     *ACT;  // command queue
  WorldModel     *WM;
  ServerSettings *SS;
  PlayerSettings *PS;

  // searchBall keeps turning to one side while a search goes on
  Time          m_timeLastSearch;
  SoccerCommand m_socLastSearch;
  int           m_iSearchSign;

  // ---- helpers of the skills ---------------------------------------------
  // The turn command that turns the body by angTurn at the agent's speed.
  SoccerCommand makeTurnCommand( AngDeg angTurn );
  bool          canKickBall( ) const;
  // Global direction of a full-power kick whose result points along velDes.
  AngDeg      getFullKickDirection( VecPosition velDes ) const;
  VecPosition keepOnPitch( VecPosition posAgent, AngDeg angGlobal,
                           VecPosition posDesBall ) const;
  // One dash that gets the ball (next at posBall1) within reach, or illegal.
  SoccerCommand findCloseDash( VecPosition posBall1 );
  SoccerCommand chooseCloseInterception( );
  SoccerCommand logChosen( SoccerCommand soc ) const;
  bool          isCatchableAfterDash( SoccerCommand soc, VecPosition posBall,
                                      ObjectT obj ) const;
  // How far a ball at posTarget lies outside the goalkeeper's catch area
  // (getCatchGap) after iCycles of running at it: dashing towards it with
  // the body kept, or turning to it first; the run's first command in
  // socFirst.
  double getRunGapTo( VecPosition posTarget, int iCycles, bool bTurnFirst,
                      SoccerCommand *socFirst ) const;

  // ---- state of the analysis and the role behaviours ---------------------
  // Scratch space of AdvancedDribble: the opponents near the agent.
  static const int MAX_OPP_PLAYERS = 80;
  VecPosition      oppPlayers[MAX_OPP_PLAYERS];

  // Opponent memory: where each opponent stood when last written; a slot
  // is written at most four times and never freed.
  static const int MAX_OPP_MEMORY = 11;
  VecPosition      OppPosGoal[MAX_OPP_MEMORY + 1];
  ObjectT          OppObjGoal[MAX_OPP_MEMORY];
  int              OppCheckGoal[MAX_OPP_MEMORY];

  // Goal celebration: goal just scored, moves made, calls since the
  // counter wrapped, and by goal difference the cycle it was reached.
  static const int MAX_GOAL_DIFF = 50;
  bool             goal;
  int              m;
  int              Happy;
  int              GoalArr[MAX_GOAL_DIFF];

  VecPosition getMarkSpot( double dConfThr, bool bDefend ) const;

public:
  BasicPlayer( ActHandler *act, WorldModel *wm, ServerSettings *ss,
               PlayerSettings *ps );
  virtual ~BasicPlayer( ) = default;

  // ---- Body, neck and movement skills -----------------------------------
  SoccerCommand alignNeckWithBody( );
  SoccerCommand turnBodyToPoint( VecPosition pos, int iCycles = 1 );
  SoccerCommand turnBackToPoint( VecPosition pos, int iCycles = 1 );
  SoccerCommand turnNeckToPoint( VecPosition pos, SoccerCommand soc );
  SoccerCommand turnBodyToObject( ObjectT o );
  SoccerCommand turnNeckToObject( ObjectT o, SoccerCommand soc );
  SoccerCommand searchBall( );
  SoccerCommand dashToPoint( VecPosition pos, int iCycles = 1 );
  SoccerCommand catchBall( );
  SoccerCommand communicate( const char *str );
  SoccerCommand teleportToPos( VecPosition pos );
  SoccerCommand listenTo( ObjectT obj );
  SoccerCommand tackle( );
  SoccerCommand directTowards( VecPosition posTurnTo, AngDeg angWhenToTurn,
                               VecPosition *pos = nullptr,
                               VecPosition *vel = nullptr,
                               AngDeg      *angBody = nullptr );
  SoccerCommand moveToPos( VecPosition posTo, AngDeg angWhenToTurn,
                           double dDistBack = 0.0, bool bMoveBack = false,
                           int iCycles = 1 );

  // ---- Ball control skills ------------------------------------------------
  SoccerCommand freezeBall( );
  SoccerCommand accelerateBallToVelocity( VecPosition velDes );
  SoccerCommand kickBallCloseToBody( AngDeg ang, double dKickRatio = 0.16 );
  SoccerCommand kickTo( VecPosition posTarget, double dEndSpeed );
  SoccerCommand turnWithBallTo( AngDeg ang, AngDeg angKickThr,
                                double dFreezeThr );
  SoccerCommand collideWithBall( );

  // ---- Close interception -------------------------------------------------
  SoccerCommand interceptClose( );
  SoccerCommand interceptCloseGoalie( );
  // The goalkeeper's answer to a ball heading into its goal: the dash save
  // where one gets there, else the earliest catch a run reaches.
  SoccerCommand saveShot( );

  // ---- Tactical skills ----------------------------------------------------
  SoccerCommand intercept( bool isGoalie );
  SoccerCommand dribble( AngDeg ang, DribbleT d );
  SoccerCommand directPass( VecPosition pos, PassT passType );
  SoccerCommand holdBall( );
  SoccerCommand cycleNeck( );
  VecPosition   getInterceptionPointBall( int *iMinCyclesBall, bool isGoalie );
  VecPosition getActiveInterceptionPointBall( int *iCyclesBall, bool isGoalie );
  void        Predict( VecPosition ballPos, VecPosition ballVel, int playerNums,
                       VecPosition *predictPlayers, int &finishTime, float &finalX,
                       float &finalY );

  // ---- Attack analysis ----------------------------------------------------
  SoccerCommand AdvancedDribble( );
  SoccerCommand shoot( bool *isShoot );
  VecPosition   getBestPass( bool &found, bool BackPass, int minArea,
                             int maxArea );
  double        getShootAngle( ObjectT agent ) const;
  bool          CanOppIntercept( VecPosition start, VecPosition end,
                                 ObjectT objReceiver = OBJECT_ILLEGAL ) const;
  bool          PassCanShoot( VecPosition *PosTo ) const;
  bool          NoAttackers( ) const;
  bool          isPlayOn( ) const;
  float         PlayOnShootAngle( ) const;
  VecPosition   getNeckAngle( ) const;

  // ---- Evaluation functions of the decisions ------------------------------
  // No opponent near a pass: the margin getPassMargin reports then.
  static constexpr int PASS_MARGIN_NONE = 100;
  // A pass is safe when every opponent arrives at least this many cycles
  // after the ball.
  static constexpr int PASS_SAFE_MARGIN = 1;
  // How many cycles the first opponent reaches a pass from posFrom to posTo
  // (ending at dEndSpeed) after the ball passes there: negative when it is
  // there first; that opponent in *objFirst.
  // With a receiver, only the way up to where it meets the ball counts.
  int getPassMargin( VecPosition posFrom, VecPosition posTo, double dEndSpeed,
                     ObjectT *objFirst,
                     ObjectT objReceiver = OBJECT_ILLEGAL ) const;
  // The value of a pass to teammate o standing in area iArea (getSit):
  // the ground it gains, how free it stands, a shot it then has, a cross
  // to the middle (bCross). PASS_VALUE_NONE is below every value.
  static constexpr double PASS_VALUE_NONE = -1000;
  double getPassValue( ObjectT o, int iArea, bool bCross ) const;
  // How many cycles after the ball, set off at posBall with velBall, the
  // first well-seen opponent gets to its way: negative when one is there
  // before it. The look ends at the first one there two or more cycles
  // before the ball: the shot is off then.
  int getShotMargin( VecPosition posBall, VecPosition velBall ) const;
  // The greatest speed one kick gives the ball in direction angTo, from
  // where it lies and as it moves now.
  double getKickSpeedMax( AngDeg angTo ) const;
  // The end speed for a pass to posTo: dWanted, or less where one kick
  // from the ball's place and motion cannot give the ball the speed
  // dWanted needs (a kick that asks for more only moves the ball about).
  double getPassEndSpeed( VecPosition posTo, double dWanted ) const;
  // How many cycles before the first opponent the agent gets back to the
  // ball it kicks with soc on a dribble: negative when an opponent is there
  // first, DRIBBLE_LEAD_NONE when no opponent comes near, DRIBBLE_LEAD_LOST
  // when the agent does not get the ball back in time at all.
  static constexpr int DRIBBLE_LEAD_NONE = 100;
  static constexpr int DRIBBLE_LEAD_LOST = -100;
  int                  getDribbleLead( SoccerCommand soc ) const;
  // Where the goalkeeper stands: on the line from its goal to the ball, the
  // further out the further the ball.
  static VecPosition getGoalieGuardPoint( VecPosition posBall );
  // The ball rolls over the own goal line between the posts.
  bool isBallHeadingIntoOwnGoal( ) const;
  // Where a second player covers the ball: on its way to the own goal, or
  // beside the goal near the byline on its way back across the box.
  static VecPosition getCoverSpot( VecPosition posBall );
  // Of the field players other than the one going for the ball, the agent
  // is the nearest to the cover spot.
  bool isCoverPlayer( ) const;
  // Where a ball is cleared to: the direction upfield the opponents reach
  // last.
  VecPosition getClearanceTarget( ) const;
  // The goalkeeper's body while it guards: across its way to the ball, on
  // the side nearer its present body, so that a ball to either side is a
  // full dash forwards or a backward one, not a weak sideways step.
  AngDeg getGuardBodyAngle( ) const;
  // To posTo with the body across the ball's way: turning and running when
  // further than dDistTurn; else first turning to that stance when the body
  // is well off it (and at the point), then dashing towards the point.
  SoccerCommand moveAcrossBall( VecPosition posTo, double dDistTurn );
  // A shot the goalkeeper reaches by dashing at once, without turning, in
  // the one direction (relative to its body) that gets the ball into its
  // catch area soonest; the illegal command when no such dash does within
  // the ball's way to the goal line.
  SoccerCommand getDashSave( ) const;
  // How far posBall lies outside the catch area of a goalkeeper at
  // posKeeper with that body angle; inside, the negative margin to the
  // area's nearest edge.
  double getCatchGap( VecPosition posBall, VecPosition posKeeper,
                      AngDeg angBody ) const;
  // Closer than this to a point the goalkeeper only turns to the ball.
  static constexpr double GUARD_ARRIVED_DIST = 0.6;
  // To posTo: turning and running when further than dDistTurn, else
  // dashing sideways or backwards with the body on the ball.
  SoccerCommand moveFacingBall( VecPosition posTo, double dDistTurn );

  // ---- Positioning and defence analysis ----------------------------------
  VecPosition AdvancedDefense( );
  VecPosition AdvancedAttack( );
  VecPosition AdvancedPositioning( ) const;
  VecPosition Block( );
  bool getBlockPosition( ObjectT agent, ObjectT opp, VecPosition *blockpos );
  bool getBlockPoint( VecPosition posOpp, VecPosition posAgent, float cycles,
                      float my_block_speed, float their_block_speed,
                      VecPosition *blockpos ) const;
  bool getBlockSubPoint( VecPosition opttarget, VecPosition opponent_pos,
                         VecPosition selfpos, float ratio_speed, float predis,
                         VecPosition *blockpos ) const;
  bool canITackle( SoccerCommand *soc );
  bool MarkerAnalyze( VecPosition *v );
  void UpdateGoalPos( ObjectT o );
  VecPosition SearchGoalPos( ObjectT o ) const;

  // ---- Goal celebration ---------------------------------------------------
  int getHappy( );
};

#endif
