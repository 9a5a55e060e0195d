#ifndef WORLDMODEL_H
#define WORLDMODEL_H

#include <condition_variable>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <set>

#include "AgentParticles.h"
#include "Formations.h"
#include "Geometry.h"
#include "InterceptionMemory.h"
#include "Objects.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "SoccerTypes.h"

// Capacities of the world model's fixed arrays.
const int MAX_TEAMMATES = 11;
const int MAX_OPPONENTS = 11;
const int MAX_UNKNOWN_PLAYERS = 22;
const int MAX_FLAGS = 55;
const int MAX_LINES = 4;
const int MAX_HETERO_PLAYERS = 18;
const int NR_PARTICLES_AGENT = AgentParticles::NR_PARTICLES;
const int MAX_MSG_WM = 4096;  // raw message buffers, zero included
const int MAX_TEAM_NAME = 64;
const int MAX_COMMUNICATE_STRING = 11;  // a say text of 10, zero included
const int MAX_COLOR_STRING = 8;

// The agent's picture of the match: one record per object, the game state,
// the commands sent and their counters, the raw texts of the last messages.
//
// Threads: a player receives, updates and decides on one thread; the coach
// receives on a sensing thread of its own, and a console thread may read
// and queue at any time. So:
// - The receiving side stores what arrives: the raw texts (storeSeeMessage,
//   storeSenseMessage, storeHearMessage, storePlayerMessage), their times
//   (setTimeLastSeeMessage, setTimeLastSenseMessage,
//   setTimeLastSeeGlobalMessage), referee and init information (setPlayMode,
//   setSide, setAgentObjectType, setPlayerNumber, addOneToGoalDiff,
//   subtractOneFromGoalDiff, processCatchedBall, setSidePenalty,
//   setTimeLastRefereeMessage, setTimeCheckBall, setCheckBallStatus), parameters
//   and types (setSubstitutedOpp, setHeteroPlayerType, processNewHeteroPlayer),
//   full state (processSeeGlobalInfo, processNewAgentInfo, setNrOfCommands)
//   and processRecvThink; with the full state on it also runs
//   updateAfterSenseMessage, which takes the lock itself. The receiving side
//   holds lockStore() while it stores one message,
//   so a message is seen by another thread either completely or not at all.
// - The deciding side learns of it with takeNewInformation (a player's own
//   loop) or waits in waitForNewInformation (the coach), then runs updateAll,
//   which takes the same lock; it should keep holding lockStore() while it
//   decides on the updated picture, so no other thread can change the
//   play mode or a record underneath it.
// - The command sender hands the commands it sent to processQueuedCommands,
//   which takes the lock itself.
// The store lock is recursive: the entry points above take it themselves
// too, so a caller that already holds it for a whole message is fine.
// bNewInfo is guarded by mutex_newInfo alone; the lock order is store lock,
// then mutex_newInfo, never the other way round.
class WorldModel
{
  // The declarations are a hand-aligned table (names and parameter
  // lists in columns) that the formatter cannot reproduce.
  // clang-format off
  // Lets the tests set up states that only a long match would produce.
  friend class WorldModelTestPeer;

  // ---- data --------------------------------------------------------------
  ServerSettings       *SS;
  PlayerSettings       *PS;
  HeteroPlayerSettings  pt[MAX_HETERO_PLAYERS];
  Formations           *formations;

  Time          timeLastSeeMessage;
  Time          timeLastRecvSeeMessage;
  Time          timeLastSenseMessage;
  Time          timeLastRecvSenseMessage;
  Time          timeLastHearMessage;
  // A line seen without a distance (a low-quality view) still gives the
  // neck direction: its direction relative to the neck, as it is stored
  // for a line seen with a distance.
  ObjectT       m_objLineNoDist  = OBJECT_ILLEGAL;
  AngDeg        m_angLineNoDist  = 0.0;
  Time          m_timeLineNoDist = TIME_NEVER;
  bool          bNewInfo;
  // While the receiving side reads the messages that come together with a
  // body message, their signals wait here (guarded by mutex_newInfo).
  bool          m_bHoldNewInfo;
  bool          m_bNewInfoHeld;
  Time          timeLastCatch;
  Time          timeLastRefMessage;

  char          strTeamName[MAX_TEAM_NAME];
  int           iPlayerNumber;
  SideT         sideSide;
  PlayModeT     playMode;
  int           iGoalDiff;

  BallObject    Ball;
  AgentObject   agentObject;
  PlayerObject  Teammates[MAX_TEAMMATES];
  PlayerObject  Opponents[MAX_OPPONENTS];
  PlayerObject  UnknownPlayers[MAX_UNKNOWN_PLAYERS];
  int           iNrUnknownPlayers;
  // players of the last visual message that no tracked player can be, with
  // their global positions: kept apart from the numbered records
  PlayerObject  m_unmatchedPlayers[MAX_UNKNOWN_PLAYERS];
  int           m_iNrUnmatchedPlayers;
  PlayModeT     m_playModeLastSense;   // play mode at the last body update
  bool          m_bHoldingBall;        // the agent, a goalie, holds the ball
  FixedObject   Flags[MAX_FLAGS];
  FixedObject   Lines[MAX_LINES];
  // The record of every object type that has one, the agent's own in the
  // place of its number: the loops over the players look a record up for
  // every player at every step of their predictions.
  Object       *m_records[OBJECT_MAX_OBJECTS];
  void          fillRecordTable( );

  SoccerCommand queuedCommands[CMD_MAX_COMMANDS];
  bool          performedCommands[CMD_MAX_COMMANDS];
  int           iCommandCounters[CMD_MAX_COMMANDS];

  Time          timeCheckBall;
  BallStatusT   bsCheckBall;

  std::mutex              mutex_newInfo;
  std::condition_variable cond_newInfo;
  mutable std::recursive_mutex mutex_store;

  bool          m_bRecvThink;
  char          m_strPlayerMsg[MAX_MSG_WM];
  int           m_iCycleInMsg;
  Time          m_timePlayerMsg;
  int           m_iMessageSender;
  char          m_strCommunicate[MAX_COMMUNICATE_STRING];
  ObjectT       m_objFocus;
  double        m_dCommOffsideX;
  Time          m_timeCommOffsideX;
  Time          m_timeHeardBall;       // when a heard ball was last taken
  int           m_iNrPlayerMsgsHeard;  // teammate messages that passed the reader
  Feature       m_features[MAX_FEATURES];
  bool          m_bPerformedKick;
  std::set<ObjectT> m_setSubstitutedOpp;
  // players the referee sent off (a red card, or a second yellow one),
  // indexed as teammates 0 to 10 and opponents 11 to 21; they are off the
  // field for the rest of the match
  bool          m_bSentOff[2 * MAX_TEAMMATES];
  int           m_iNrYellowCards[2 * MAX_TEAMMATES];
  SideT         m_sidePenalty;
  bool          m_bWasCollision;
  Time          m_timeLastCollision;

  int           iNrHoles;
  int           iNrOpponentsSeen;
  int           iNrTeammatesSeen;

  char          strLastSeeMessage  [MAX_MSG_WM];
  char          strLastSenseMessage[MAX_MSG_WM];
  char          strLastHearMessage [MAX_MSG_WM];

  char          m_colorPlayers[MAX_TEAMMATES][MAX_COLOR_STRING];
  int           m_iMultX;
  int           m_iMultY;

  // State of updateAll and of the goalie query that lives for the whole run;
  // kept per world model so that two models in one process do not share it.
  Time          m_timeLastSeeUpdate;
  Time          m_timeLastSenseUpdate;
  Time          m_timeLastSayUpdate;
  Time          m_timeLastHoleRecorded;
  Time          m_timeBeginInterval;
  Time          m_timePlayersCounted;
  // When a teammate was last put on its formation place without being seen
  // (the sighting time given to it then): such a record is an assumption.
  Time          m_timeTeammateAssumed[MAX_TEAMMATES];
  int           m_iNrHolesLastTime;
  mutable ObjectT m_objOppGoalie;

  // ---- state of the self-localisation (WorldModelLocalisation.cpp) -------
  AgentParticles m_particles;
  // The final rounding of every seen distance.
  static constexpr double QUANTIZE_STEP_DIST = 0.1;

  // The point the last interception search chose; biases the next search
  // towards the same point.
  InterceptionMemory m_interception;

  // ---- private helpers ---------------------------------------------------
  // Steps of updateAgentAndBallAfterSense. predictAgentAfterCommands
  // returns whether a kick moved the ball.
  bool          predictAgentAfterCommands( VecPosition *pos, VecPosition *vel,
                                        AngDeg *angNeck                    );
  bool          isKickRefused         (                                    ) const;
  bool          isCollisionAfterSense ( VecPosition pos, VecPosition vel,
                                        VecPosition velNeck                ) const;
  void          processCollision      ( VecPosition pos, VecPosition vel,
                                        VecPosition velNeck                );
  // Returns the step the particles make with the agent.
  VecPosition   moveAgentBySensedVelocity( bool bAngleKnown, VecPosition *pos,
                                        VecPosition *vel, AngDeg *angNeck  );
  // Steps of updateAll.
  bool          applyPendingMessages  ( bool *bSeeDone, bool *bSenseDone   );
  void          recordHole            (                                    );
  void          adaptSendTime         (                                    );
  // Confident records of set that come from sightings or messages: not the
  // agent, nor a teammate only assumed on its formation place.
  int           getNrPlayersSeen      ( ObjectSetT set                     ) const;
  void          countConfidentPlayers ( bool bSenseDone                    );
  void          logUpdate             ( bool bSeeDone, bool bSenseDone     );
  void          drawUpdate            (                                    );
  void          signalNewInformation  (                                    );
  bool          storeMessage          ( char *strBuf, const char *strMsg,
                                        const char *strCaller              );
  int           decodeSeeValues       ( char **strCursor, double *dValues,
                                        int iMaxValues, bool *bTackle      );

public:
  // ---- construction ------------------------------------------------------
  WorldModel( ServerSettings *ss, PlayerSettings *ps, Formations *fs );
  WorldModel( const WorldModel & ) = delete;
  WorldModel &operator=( const WorldModel & ) = delete;

  // Lock that keeps the receiving side's stores and the deciding side's
  // update apart when they run on different threads (see the class comment).
  std::unique_lock<std::recursive_mutex> lockStore( ) const;

  // ---- raw message texts (the receiving side stores, the update decodes) --
  // Each refuses (false, one line on std::cerr) a text that does not fit in
  // the buffer of MAX_MSG_WM characters, and a null text.
  // Holds back the new-information signal while the receiving side takes
  // in the messages that arrive with a body message; the release gives one
  // signal for all of them.
  void          holdNewInformation    ( bool bHold                         );
  bool          storeSeeMessage       ( const char *strMsg                 );
  bool          storeSenseMessage     ( const char *strMsg                 );
  bool          storeHearMessage      ( const char *strMsg                 );
  const char   *getLastSeeMessage     (                                    ) const;
  const char   *getLastSenseMessage   (                                    ) const;
  const char   *getLastHearMessage    (                                    ) const;

  // ---- game state and time -----------------------------------------------
  Time          getCurrentTime        (                                    ) const;
  int           getCurrentCycle       (                                    ) const;
  bool          isTimeStopped         (                                    ) const;
  bool          setTimeLastSeeMessage ( Time time                          );
  Time          getTimeLastSeeMessage (                                    ) const;
  Time          getTimeLastRecvSeeMessage(                                 ) const;
  bool          setTimeLastSenseMessage( Time time                         );
  Time          getTimeLastSenseMessage(                                   ) const;
  Time          getTimeLastRecvSenseMessage(                               ) const;
  bool          setTimeLastSeeGlobalMessage( Time time                     );
  Time          getTimeLastSeeGlobalMessage(                               ) const;
  Time          getTimeLastHearMessage(                                    ) const;
  bool          setTimeLastHearMessage( Time time                          );
  Time          getTimeLastRefereeMessage(                                 ) const;
  bool          setTimeLastRefereeMessage( Time time                       );
  bool          isLastMessageSee      (                                    ) const;
  bool          setTimeLastCatch      ( Time time                          );
  int           getTimeSinceLastCatch (                                    ) const;

  bool          setPlayMode           ( PlayModeT pm                       );
  PlayModeT     getPlayMode           (                                    ) const;
  int           getGoalDiff           (                                    ) const;
  int           addOneToGoalDiff      (                                    );
  int           subtractOneFromGoalDiff(                                   );
  bool          setSide               ( SideT s                            );
  SideT         getSide               (                                    ) const;
  int           getPlayerNumber       (                                    ) const;
  bool          setPlayerNumber       ( int i                              );
  const char   *getTeamName           (                                    ) const;
  bool          setTeamName           ( const char *str                    );
  bool          setSidePenalty        ( SideT side                         );
  SideT         getSidePenalty        (                                    ) const;
  bool          setTimeCheckBall      ( Time time                          );
  Time          getTimeCheckBall      (                                    ) const;
  bool          setCheckBallStatus    ( BallStatusT bs                     );
  BallStatusT   getCheckBallStatus    (                                    ) const;
  bool          getRecvThink          (                                    ) const;
  // Refuses (false, one line on std::cerr) a text longer than the server
  // takes (say_msg_size, at most 10): the server would drop it unsaid.
  bool          setCommunicationString( const char *str                    );
  const char   *getCommunicationString(                                    ) const;
  bool          setObjectFocus        ( ObjectT obj                        );
  ObjectT       getObjectFocus        (                                    ) const;
  bool          isFullStateOn         ( SideT s = SIDE_ILLEGAL             ) const;

  // Statistics the main loop prints at the end.
  int           getNrHoles            (                                    ) const;
  int           getNrTeammatesSeen    (                                    ) const;
  int           getNrOpponentsSeen    (                                    ) const;

  // ---- commands ----------------------------------------------------------
  bool          setNrOfCommands       ( CommandT c, int i                  );
  int           getNrOfCommands       ( CommandT c                         ) const;
  bool          isQueuedActionPerformed(                                   ) const;
  void          showQueuedCommands    ( std::ostream &os = std::cout       ) const;

  // ---- object access -----------------------------------------------------
  Object       *getObjectPtrFromType  ( ObjectT o                          );
  const Object *getObjectPtrFromType  ( ObjectT o                          ) const;
  // The same record when it is a player (or, for the dynamic form, a
  // player or the ball), else null; found from the kind of o, without a
  // run-time type check.
  PlayerObject *getPlayerPtrFromType  ( ObjectT o                          );
  const PlayerObject *getPlayerPtrFromType( ObjectT o                      ) const;
  DynamicObject *getDynamicPtrFromType( ObjectT o                          );
  const DynamicObject *getDynamicPtrFromType( ObjectT o                    ) const;
  VecPosition   getGlobalPosition     ( ObjectT o                          ) const;
  VecPosition   getGlobalVelocity     ( ObjectT o                          ) const;
  VecPosition   getRelativePosition   ( ObjectT o                          ) const;
  VecPosition   getGlobalPositionLastSee( ObjectT o                        ) const;
  VecPosition   getGlobalVelocityLastSee( ObjectT o                        ) const;
  double        getRelativeDistance   ( ObjectT o                          ) const;
  AngDeg        getRelativeAngle      ( ObjectT o, bool bWithBody = false  ) const;
  AngDeg        getGlobalBodyAngle    ( ObjectT o                          ) const;
  AngDeg        getGlobalNeckAngle    ( ObjectT o                          ) const;
  AngDeg        getGlobalBodyAngleLastSee( ObjectT o                       ) const;
  AngDeg        getGlobalArmDirection ( ObjectT o                          ) const;
  AngDeg        getGlobalAngle        ( ObjectT o                          ) const;
  Time          getTimeGlobalPosition ( ObjectT o                          ) const;
  Time          getTimeGlobalVelocity ( ObjectT o                          ) const;
  Time          getTimeGlobalPositionLastSee( ObjectT o                    ) const;
  Time          getTimeLastSeen       ( ObjectT o                          ) const;
  Time          getTimeChangeInformation( ObjectT o                        ) const;
  Time          getTimeGlobalAngles   ( ObjectT o                          ) const;
  Time          getTimeGlobalArmDirection( ObjectT o                       ) const;
  double        getConfidence         ( ObjectT o                          ) const;
  bool          isKnownPlayer         ( ObjectT o                          ) const;
  bool          setIsKnownPlayer      ( ObjectT o, bool b                  );
  bool          setTimeLastSeen       ( ObjectT o, Time time               );
  VecPosition   getBallPos            (                                    ) const;
  double        getBallSpeed          (                                    ) const;
  AngDeg        getBallDirection      (                                    ) const;
  VecPosition   getPosOpponentGoal    (                                    ) const;

  // ---- the agent ---------------------------------------------------------
  ObjectT       getAgentObjectType    (                                    ) const;
  bool          setAgentObjectType    ( ObjectT o                          );
  int           getAgentIndex         (                                    ) const;
  AngDeg        getAgentBodyAngleRelToNeck(                                ) const;
  AngDeg        getAgentGlobalNeckAngle(                                   ) const;
  AngDeg        getAgentGlobalBodyAngle(                                   ) const;
  Stamina       getAgentStamina       (                                    ) const;
  double        getAgentEffort        (                                    ) const;
  VecPosition   getAgentGlobalVelocity(                                    ) const;
  double        getAgentSpeed         (                                    ) const;
  VecPosition   getAgentGlobalPosition(                                    ) const;
  bool          setAgentViewAngle     ( ViewAngleT va                      );
  ViewAngleT    getAgentViewAngle     (                                    ) const;
  bool          setAgentViewQuality   ( ViewQualityT vq                    );
  ViewQualityT  getAgentViewQuality   (                                    ) const;
  double        getAgentViewFrequency ( ViewAngleT   va = VA_ILLEGAL,
                                        ViewQualityT vq = VQ_ILLEGAL       ) const;

  // ---- play-mode predicates (PM_ILLEGAL: the current play mode) ----------
  bool          isKickOffUs           ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isKickOffThem         ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isKickInUs            ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isKickInThem          ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isCornerKickUs        ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isCornerKickThem      ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isGoalKickUs          ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isGoalKickThem        ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isFreeKickUs          ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isFreeKickThem        ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isFreeKickFaultUs     ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isFreeKickFaultThem   ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isBackPassUs          ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isBackPassThem        ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isOffsideUs           ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isOffsideThem         ( PlayModeT pm = PM_ILLEGAL          ) const;
  // a tackle judged a foul (charge or push), named by the side that fouled
  bool          isFoulChargeUs        ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isFoulChargeThem      ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isCatchFaultUs        ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isCatchFaultThem      ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isIllegalDefenseUs    ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isIllegalDefenseThem  ( PlayModeT pm = PM_ILLEGAL          ) const;
  // any pause after a fault of the side (offside, back pass, foul, ...):
  // the clock stands and a free kick for the other side follows
  bool          isFaultUs             ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isFaultThem           ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isPenaltyUs           ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isPenaltyThem         ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isBeforeKickOff       ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isDeadBallUs          ( PlayModeT pm = PM_ILLEGAL          ) const;
  bool          isDeadBallThem        ( PlayModeT pm = PM_ILLEGAL          ) const;

  // ---- iteration over object sets ----------------------------------------
  // The first and last index of the objects set g can hold.
  static void   getIndexSpan          ( ObjectSetT g, int *piFirst,
                                        int *piLast                        );
  ObjectT       iterateObjectStart    ( int &iIndex, ObjectSetT g,
                                        double dConf = -1.0,
                                        bool bForward = false              ) const;
  ObjectT       iterateObjectNext     ( int &iIndex, ObjectSetT g,
                                        double dConf = -1.0,
                                        bool bForward = false              ) const;
  void          iterateObjectDone     ( int &iIndex                        ) const;

  // ---- debug print-outs --------------------------------------------------
  void          show                  ( ObjectSetT s,
                                        std::ostream &os = std::cout       ) const;
  void          show                  ( ObjectT o,
                                        std::ostream &os = std::cout       ) const;
  void          show                  ( std::ostream &os = std::cout       ) const;

  // ---- players and heterogeneous types -----------------------------------
  PlayerT       getPlayerType         ( ObjectT o = OBJECT_ILLEGAL         ) const;
  // Refuses (false, one line on std::cerr) a type index outside 0 to 17.
  bool          processNewHeteroPlayer( int iIndex, double dPlayerSpeedMax,
                                        double dStaminaIncMax,
                                        double dPlayerDecay,
                                        double dInertiaMoment,
                                        double dDashPowerRate,
                                        double dPlayerSize,
                                        double dKickableMargin,
                                        double dKickRand,
                                        double dExtraStamina,
                                        double dEffortMax,
                                        double dEffortMin                  );
  HeteroPlayerSettings getInfoHeteroPlayer( int iIndex                     ) const;
  HeteroPlayerSettings getHeteroInfoPlayer( ObjectT o = OBJECT_ILLEGAL     ) const;
  bool          setHeteroPlayerType   ( ObjectT o, int iIndex              );
  bool          updateSSToHeteroPlayerType( int iIndex                     );
  int           getHeteroPlayerType   ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getDashPowerRate      ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getPlayerSpeedMax     ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getPlayerDecay        ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getMaximalKickDist    ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getStaminaIncMax      ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getPlayerSize         ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getInertiaMoment      ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getEffortMax          ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getEffortMin          ( ObjectT o = OBJECT_ILLEGAL         ) const;
  double        getExtraStamina       ( ObjectT o = OBJECT_ILLEGAL         ) const;
  // A player of o's type fully rested, as at a kick-off of a half.
  Stamina       getRestedStamina      ( ObjectT o = OBJECT_ILLEGAL         ) const;
  // The agent's stamina capacity as the body message of a newer protocol
  // tells it.
  void          setAgentStaminaCapacity( double dCapacity                 );
  // Refuses anything that is not an opponent of known number.
  bool          setSubstitutedOpp     ( ObjectT obj                        );
  const std::set<ObjectT> &getSubstitutedOpp(                              ) const;
  // a card the referee gave player iNumber of side sideCard (absolute);
  // false when the side or number is no player's
  bool          processCard           ( SideT sideCard, int iNumber,
                                        bool bRed                          );
  bool          isSentOff             ( ObjectT o                          ) const;
  bool          isAgentSentOff        (                                    ) const;
  int           getNrYellowCards      ( ObjectT o                          ) const;
  // the players of a team still on the field: eleven less those sent off
  int           getNrPlayersOnField   ( ObjectSetT set                     ) const;
  ObjectT       getOppGoalieType      (                                    ) const;
  ObjectT       getOwnGoalieType      (                                    ) const;

  // ---- waiting for new information ---------------------------------------
  bool          waitForNewInformation (                                    );
  // Whether new information came since the last call (or wait); clears it.
  bool          takeNewInformation    (                                    );

  // ---- update cycle ------------------------------------------------------
  bool          updateAll             (                                    );
  bool          updateAfterSeeMessage (                                    );
  bool          updateAfterSenseMessage(                                   );
  bool          updateAgentObjectAfterSee(                                 );
  bool          updateDynamicObjectAfterSee( ObjectT o                     );
  bool          updateRelativeFromGlobal(                                  );
  bool          updateObjectRelativeFromGlobal( ObjectT o                  );
  void          processQueuedCommands ( SoccerCommand *commands,
                                        int n = CMD_MAX_COMMANDS           );
  bool          processRecvThink      ( bool b                             );
  void          processCatchedBall    ( RefereeMessageT rm, Time time      );
  // A goal for the given side: the ball waits in the goal.
  void          processGoal           ( SideT sideScored                   );
  void          processSeeGlobalInfo  ( ObjectT o, Time time,
                                        VecPosition pos, VecPosition vel,
                                        AngDeg angBody, AngDeg angNeck     );

  // ---- decoding of visual and body messages ------------------------------
  void          processLastSeeMessage (                                    );
  ObjectT       getMaxRangeUnknownPlayer( ObjectT obj, char *strMsg        );
  void          processNewObjectInfo  ( ObjectT o, Time time, double dDist,
                                        int iDir, double dDistChange,
                                        double dDirChange,
                                        AngDeg angRelBodyAng,
                                        AngDeg angRelNeckAng, bool isGoalie,
                                        ObjectT objMin, ObjectT objMax,
                                        double dPointDir, bool isTackling  );
  void          processLastSenseMessage(                                   );
  bool          processNewAgentInfo   ( ViewQualityT vq, ViewAngleT va,
                                        double dStamina, double dEffort,
                                        double dSpeed, AngDeg angSpeed,
                                        AngDeg angHeadAngle,
                                        int iTackleExpires, int iArmMovable,
                                        int iArmExpires, VecPosition posArm );

  // ---- steps of the update: localisation, tracking, dead reckoning,
  //      hearing and debug output -----------------------------------------
  bool          calculateStateAgent   ( VecPosition *posGlobal,
                                        VecPosition *velGlobal,
                                        AngDeg *angGlobal                  );
  void          initParticlesAgent    ( VecPosition posInitial             );
  VecPosition   seenBallNearPrediction( VecPosition posSeen              ) const;
  bool          calculateStateBall    ( VecPosition *posGlobal,
                                        VecPosition *velGlobal             );
  bool          calculateStatePlayer  ( ObjectT o, VecPosition *posGlobal,
                                        VecPosition *velGlobal             );
  void          mapUnknownPlayers     ( Time time                          );
  void          placePlayersForKickOff(                                    );
  bool          isBallWaitingForRestart(                                   ) const;
  void          placeBallForRestart   (                                    );
  void          forgetMovedOpponents  (                                    );
  void          updateGoalieHeldBall  (                                    );
  // The players of the last visual message kept apart by mapUnknownPlayers.
  int           getNrUnmatchedPlayers (                                    ) const
  { return m_iNrUnmatchedPlayers; }
  const PlayerObject *getUnmatchedPlayer( int i                            ) const
  { return i >= 0 && i < m_iNrUnmatchedPlayers ? &m_unmatchedPlayers[i] : nullptr; }
  void          removeGhosts          (                                    );
  bool          updateAgentAndBallAfterSense(                              );
  bool          updateDynamicObjectForNextCycle( ObjectT obj, int iCycles  );
  // Refuses (false, one line on std::cerr) a null or over-long text.
  bool          storePlayerMessage    ( int iPlayer, const char *strMsg,
                                        int iCycle                         );
  bool          processPlayerMessage  (                                    );
  void          processHeardBall      ( VecPosition pos, VecPosition vel,
                                        int iDiff, double dAge             );
  bool          processPerfectHearInfoBall( VecPosition posGlobal,
                                        VecPosition vel, double dConf      );
  bool          processPerfectHearInfo( ObjectT o, VecPosition posGlobal,
                                        double dConf, bool bIsGoalie = false );
  bool          processUnsureHearInfo ( ObjectT o, VecPosition pos,
                                        double dConf                       );
  int           getNrPlayerMessagesHeard(                                  ) const;
  Time          getTimeHeardBall      (                                    ) const;
  void          logObjectInformation  ( int iLogLevel, ObjectT obj         );
  void          drawCoordinationGraph (                                    );

  // ---- Agent self-localisation (WorldModelLocalisation.cpp) ---------------
  // Seeds the generator of the particles (uniform numbers in [0, 1)).
  void          setRandomSeed         ( unsigned int iSeed                 );
  void          initParticlesAgent    ( AngDeg angGlobal                   );
  int           checkParticlesAgent   ( AngDeg angGlobalNeck               );
  void          updateParticlesAgent  ( VecPosition vel, bool bAfterSense  );
  // (-1000, -1000) for no entries or a null array.
  VecPosition   averageParticles      ( const VecPosition *posArray,
                                        int iLength                        ) const;
  void          resampleParticlesAgent( int iLeft                          );
  bool          calculateStateAgent2  ( VecPosition *posGlobal,
                                        VecPosition *velGlobal,
                                        AngDeg *angGlobal                  );
  VecPosition   calculatePosAgentWith2Flags( ObjectT objFlag1,
                                        ObjectT objFlag2                   ) const;
  AngDeg        calculateAngleAgentWithPos( VecPosition pos                ) const;
  bool          getMinMaxDistQuantizeValue( double dOutput, double *dMin,
                                        double *dMax, double x1,
                                        double x2                          ) const;
  double        invQuantizeMin        ( double dOutput,
                                        double dQuantizeStep               ) const;
  double        invQuantizeMax        ( double dOutput,
                                        double dQuantizeStep               ) const;
  // The particles, for tests and the debug output.
  const VecPosition *getParticlesAgent(                                    ) const;

  // ---- Ball estimation (WorldModelEstimate.cpp) ---------------------------
  VecPosition   calculateVelocityDynamicObject( ObjectT o                  ) const;

  // ---- Player tracking (WorldModelEstimate.cpp) ---------------------------
  // OBJECT_ILLEGAL means the agent; a null pos means the ball's position.
  double        getProbTackleSucceeds ( ObjectT o = OBJECT_ILLEGAL,
                                        int iExtraCycles = 0,
                                        VecPosition *pos = nullptr         );

  // ---- Dead reckoning after a body message (WorldModelDeadReckoning.cpp) -
  bool          updateBallAfterKick   ( SoccerCommand soc                  );
  bool          updateBallForCollision( VecPosition posAgent               );
  bool          wasCollision          (                                    ) const;
  Time          getTimeLastCollision  (                                    ) const;
  bool          isPerformedKick       (                                    ) const;
  // The opponent that the dead reckoning lets run for the ball.
  ObjectT       getFastestOpponentForDeadReckoning(                        );

  // ---- Action prediction (WorldModelPredict.cpp) --------------------------
  // The server's one-cycle motion without noise. State is passed by pointer
  // and updated in place; obj chooses the heterogeneous type (OBJECT_ILLEGAL
  // or any object that is not a player of known number: the agent). A null
  // stamina is not tracked. Null state pointers are refused (false).
  bool          predictStateAfterCommand( SoccerCommand com, VecPosition *pos,
                                        VecPosition *vel,
                                        AngDeg *angGlobalBody,
                                        AngDeg *angGlobalNeck,
                                        ObjectT obj = OBJECT_ILLEGAL,
                                        Stamina *sta = nullptr             ) const;
  bool          predictAgentStateAfterCommand( SoccerCommand com,
                                        VecPosition *pos, VecPosition *vel,
                                        AngDeg *angGlobalBody,
                                        AngDeg *angGlobalNeck,
                                        Stamina *sta = nullptr             ) const;
  VecPosition   predictAgentPosAfterCommand( SoccerCommand com             ) const;
  // dDirection is the global body direction; angDashDir the dash's own
  // direction relative to it. The prediction is of the dash as sent: a
  // negative power as the dash the other way round (SoccerCommand::
  // getDashAsSent), the push scaled by the direction's rate.
  bool          predictStateAfterDash ( double dActualPower, VecPosition *pos,
                                        VecPosition *vel, Stamina *sta,
                                        double dDirection,
                                        ObjectT obj = OBJECT_ILLEGAL,
                                        AngDeg angDashDir = 0.0            ) const;
  bool          predictStateAfterTurn ( AngDeg dSendAngle, VecPosition *pos,
                                        VecPosition *vel, AngDeg *angBody,
                                        AngDeg *angNeck,
                                        ObjectT obj = OBJECT_ILLEGAL,
                                        Stamina *sta = nullptr             ) const;
  bool          predictBallInfoAfterCommand( SoccerCommand soc,
                                        VecPosition *pos = nullptr,
                                        VecPosition *vel = nullptr         ) const;
  VecPosition   predictPosAfterNrCycles( ObjectT o, double dCycles,
                                        int iDashPower = 100,
                                        VecPosition *posIn = nullptr,
                                        VecPosition *velIn = nullptr,
                                        bool bUpdate = true                ) const;
  VecPosition   predictAgentPos       ( int iCycles, int iDashPower = 0    ) const;
  VecPosition   predictFinalAgentPos  ( const VecPosition *pos = nullptr,
                                        const VecPosition *vel = nullptr   ) const;
  bool          predictStaminaAfterDash( double dPower, Stamina *stamina,
                                        ObjectT obj = OBJECT_ILLEGAL       ) const;
  bool          isCollisionAfterCommand( SoccerCommand soc                 ) const;
  AngDeg        getActualTurnAngle    ( AngDeg angTurn, double dSpeed,
                                        ObjectT obj = OBJECT_ILLEGAL       ) const;
  AngDeg        getAngleForTurn       ( AngDeg angDesiredAngle, double dSpeed,
                                        ObjectT obj = OBJECT_ILLEGAL       ) const;
  double        getPowerForDash       ( VecPosition posRelTo, AngDeg angBody,
                                        VecPosition vel, double dEffort,
                                        int iCycles = 1                    ) const;
  double        getActualKickPowerRate(                                    ) const;
  // UnknownDoubleValue (and one line on std::cerr) when the ball is so far
  // that the kick power rate is not positive.
  double        getKickPowerForSpeed  ( double dDesiredSpeed               ) const;
  double        getKickSpeedToTravel  ( double dDistance, double dEndSpeed ) const;
  // A negative dDecay means "ball_decay".
  double        getFirstSpeedFromEndSpeed( double dEndSpeed, double dCycles,
                                        double dDecay = -1.0               ) const;
  double        getFirstSpeedFromDist ( double dDist, double dCycles,
                                        double dDecay = -1.0               ) const;

  // ---- Movement and interception prediction (WorldModelPredict.cpp) -------
  // posIn, velIn and angBodyIn give a hypothetical start state (null: the
  // world model's current one); they are never written.
  SoccerCommand predictCommandTurnTowards( ObjectT obj, VecPosition posTo,
                                        int iCycles, double dDistBack,
                                        bool bMoveBack = false,
                                        const VecPosition *posIn = nullptr,
                                        const VecPosition *velIn = nullptr,
                                        const AngDeg *angBodyIn = nullptr  ) const;
  SoccerCommand predictCommandToMoveToPos( ObjectT obj, VecPosition posTo,
                                        int iCycles, double dDistBack = 2.5,
                                        bool bMoveBack = false,
                                        const VecPosition *posIn = nullptr,
                                        const VecPosition *velIn = nullptr,
                                        const AngDeg *angBodyIn = nullptr  ) const;
  int           predictNrCyclesForDistance( ObjectT o, double dDist,
                                        double dSpeed                      ) const;
  int           predictNrCyclesToPoint( ObjectT o, VecPosition posTo       ) const;
  // The cached result (feature FEATURE_INTERCEPTION_POINT_BALL) is used and
  // stored only for the agent's own current state.
  SoccerCommand predictCommandToInterceptBall( ObjectT obj,
                                        SoccerCommand socClose,
                                        int *iCycles = nullptr,
                                        VecPosition *posIntercept = nullptr,
                                        const VecPosition *posIn = nullptr,
                                        const VecPosition *velIn = nullptr,
                                        const AngDeg *angBodyIn = nullptr  );

  // ---- Tactical queries (WorldModelHighLevel.cpp) ------------------------
  // Counts use the "player_conf_thr" threshold; a dConfThr of -1 means it.
  int           getNrInSetInCircle    ( ObjectSetT set, Circle c           ) const;
  int           getNrInSetInRectangle ( ObjectSetT set, Rect *rect = nullptr ) const;
  int           getNrInSetInCone      ( ObjectSetT set, double dWidth,
                                        VecPosition start, VecPosition end ) const;
  ObjectT       getClosestInSetTo     ( ObjectSetT set, ObjectT objTarget,
                                        double *dDist = nullptr,
                                        double dConfThr = -1.0             ) const;
  ObjectT       getClosestInSetTo     ( ObjectSetT set, VecPosition pos,
                                        double *dDist = nullptr,
                                        double dConfThr = -1.0             ) const;
  ObjectT       getClosestRelativeInSet( ObjectSetT set,
                                        double *dDist = nullptr            ) const;
  ObjectT       getFurthestRelativeInSet( ObjectSetT set,
                                        double *dDist = nullptr            ) const;
  bool          isBallKickable        (                                    ) const;
  bool          isBallCatchable       (                                    ) const;
  // The goalkeeper at posKeeper, its body towards angBody, can have a ball at
  // posBall in its catch area: a catch reaches only to the sides and the
  // front of the body, however the ball is near.
  bool          isInCatchArea         ( VecPosition posBall,
                                        VecPosition posKeeper,
                                        AngDeg angBody                     ) const;
  bool          isBallInOurPossesion  (                                    );
  bool          isConfidenceGood      ( ObjectT o                          ) const;
  bool          isConfidenceVeryGood  ( ObjectT o                          ) const;
  Time          getTimeFromConfidence ( double dConf                       ) const;
  double        getMaxTraveledDistance( ObjectT o                          ) const;
  bool          isInField             ( VecPosition pos,
                                        double dMargin = 0.0               ) const;
  bool          isBeforeGoal          ( VecPosition pos                    ) const;
  bool          isInOwnPenaltyArea    ( VecPosition pos                    ) const;
  bool          isInTheirPenaltyArea  ( VecPosition pos                    ) const;
  int           getSit                ( VecPosition v                      ) const;
  // Sorts n objects by their values, largest first; refuses null arrays.
  bool          sort                  ( ObjectT *p, double *d, int n       ) const;

  // ---- Offside line and positioning queries (WorldModelHighLevel.cpp) ----
  ObjectT       getLastOpponentDefender( double *dX = nullptr              ) const;
  double        getOffsideX           ( bool bIncludeComm = true           ) const;
  VecPosition   getStrategicPosition  ( int iPlayer = -1,
                                        FormationT ft = FT_ILLEGAL         );
  AngDeg        getDirectionOfWidestAngle( VecPosition posOrg, AngDeg angMin,
                                        AngDeg angMax, AngDeg *angLargest,
                                        double dDist                       ) const;

  // ---- Interception and fastest-player features (WorldModelHighLevel.cpp)
  bool          isFeatureRelevant     ( FeatureT type                      );
  Feature       getFeature            ( FeatureT type                      ) const;
  bool          setFeature            ( FeatureT type, Feature feature     );
  bool          createInterceptFeatures(                                   );
  ObjectT       getFastestInSetTo     ( ObjectSetT set, ObjectT obj,
                                        int *iCyclesToIntercept = nullptr  );
  ObjectT       getFastestInSetTo     ( ObjectSetT set, VecPosition pos,
                                        VecPosition vel, double dDecay,
                                        int *iCyclesToIntercept = nullptr  );
  ObjectT       getFirstEmptySpotInSet( ObjectSetT set,
                                        int iUnknownPlayer = -1            ) const;

  // ---- Debug drawing (WorldModelHighLevel.cpp, with logObjectInformation
  //      and drawCoordinationGraph above). Each returns whether it wrote. ---
  bool          logCircle             ( int iLogLevel, VecPosition pos,
                                        double dRadius, bool bAll = false  ) const;
  bool          logLine               ( int iLogLevel, VecPosition pos1,
                                        VecPosition pos2, bool bAll = false ) const;
  bool          logDrawInfo           ( int iLogLevel                      ) const;
  bool          logDrawBallInfo       ( int iLogLevel                      ) const;
  bool          logCoordInfo          ( int iLogLevel                      ) const;

private:
  const HeteroPlayerSettings &heteroInfoOf( ObjectT o                  ) const;
  // predictStaminaAfterDash for a player of the given type
  void          applyDashToStamina    ( double dPower, Stamina *stamina,
                                        const HeteroPlayerSettings &type   ) const;
  // Every type as the server's default player until the player_type
  // messages tell the types apart.
  void          setTypesToDefaultPlayer(                                   );
  // ---- steps of the interception search (WorldModelPredict.cpp) ---------
  SoccerCommand getCachedInterception ( int *iCycles,
                                        VecPosition *posIntercept          ) const;
  int           searchInterceptionCycle( ObjectT obj,
                                        const VecPosition *posIn,
                                        const VecPosition *velIn,
                                        const AngDeg *angBodyIn            );
  double        getDashAccelerationBound( ObjectT obj                      ) const;
  // Where obj stands after running iCycles towards posTo (a new command
  // each cycle), from the given start state (null: its current one).
  VecPosition   predictPosAfterRunningTo( ObjectT obj, VecPosition posTo,
                                        int iCycles,
                                        const VecPosition *posIn,
                                        const VecPosition *velIn,
                                        const AngDeg *angBodyIn            ) const;
  SoccerCommand predictCommandToRunToBall( ObjectT obj, VecPosition posBall,
                                        int iCycles                        ) const;
  // ---- state of the features and the debug output ------------------------
  // Sense time of the first relevance query after a body message, so that
  // the kick test is made once per cycle only.
  Time          m_timeLastRelevanceSense{ UnknownTime, 0 };
  // Set while a body update moves the other players one by one: features
  // computed then see half of them moved and are not kept as final.
  bool          m_bPlayersHalfUpdated = false;
  unsigned      m_iFeaturesHalfUpdated = 0;   // one bit per FeatureT
  // Calls of createInterceptFeatures within one body message.
  Time          m_timeLastInterceptCall{ UnknownTime, 0 };
  int           m_iNrInterceptCalls = 0;
  // Line of logObjectInformation, built anew at every call.
  char          m_strObjectInfo[2048] = { };
  // Supporters written by drawCoordinationGraph; opened at its first call
  // (tried once only, so a missing folder is reported once).
  std::ofstream m_osCoordination;
  bool          m_bCoordinationFileTried = false;
  bool          isQuietDrawCycle      (                                    ) const;
  const char   *getAgentColor         (                                    ) const;
  VecPosition   getDrawPosition       ( VecPosition pos                    ) const;
  // clang-format on
};

#endif
