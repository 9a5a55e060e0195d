#ifndef FORMATIONS_H
#define FORMATIONS_H

#include <iostream>

#include "Geometry.h"
#include "SoccerTypes.h"

// Number of places in a formation (players 1 to 11 have index 0 to 10).
const int MAX_PLAYERS_IN_FORMATION = 11;

// How one positional player type behaves within a formation: how strongly
// it follows the ball and between which x values it has to stay.
class PlayerTypeInfo
{
  PlayerT playerType;
  double  dAttrX;       // attraction to the ball along x
  double  dAttrY;       // attraction to the ball along y
  double  dMinX;        // lowest allowed x
  double  dMaxX;        // highest allowed x
  bool    bBehindBall;  // never stand in front of the ball

public:
  PlayerTypeInfo( );
  PlayerTypeInfo( PlayerT pt, double dAttractionX, double dAttractionY,
                  double dMinimalX, double dMaximalX, bool bBehind );

  bool setValues( PlayerT pt, double dAttractionX, double dAttractionY,
                  double dMinimalX, double dMaximalX, bool bBehind );
  void show( std::ostream &os = std::cerr ) const;

  bool    setPlayerType( PlayerT pt );
  PlayerT getPlayerType( ) const;
  bool    setAttrX( double d );
  double  getAttrX( ) const;
  bool    setAttrY( double d );
  double  getAttrY( ) const;
  bool    setMinX( double d );
  double  getMinX( ) const;
  bool    setMaxX( double d );
  double  getMaxX( ) const;
  bool    setBehindBall( bool b );
  bool    getBehindBall( ) const;
};

// One formation: the home position and positional type of every place and
// the behaviour of every positional type. Indices from outside are checked:
// a bad one is reported and yields a harmless value.
class FormationTypeInfo
{
  FormationT     formationType;
  VecPosition    posHome[MAX_PLAYERS_IN_FORMATION];
  PlayerT        playerType[MAX_PLAYERS_IN_FORMATION];
  PlayerTypeInfo playerTypeInfo[MAX_PLAYER_TYPES];

public:
  FormationTypeInfo( );

  bool        setFormationType( FormationT type );
  FormationT  getFormationType( ) const;
  bool        setPosHome( VecPosition pos, int iPlayer );
  bool        setXPosHome( double dX, int iPlayer );
  bool        setYPosHome( double dY, int iPlayer );
  VecPosition getPosHome( int iPlayer ) const;
  bool        setPlayerType( PlayerT type, int iPlayer );
  PlayerT     getPlayerType( int iPlayer ) const;
  bool        setPlayerTypeInfo( PlayerTypeInfo info, int iPlayerType );
  // Null for a type outside PT_ILLEGAL..PT_ATTACKER.
  PlayerTypeInfo       *getPlayerTypeInfo( int iPlayerType );
  const PlayerTypeInfo *getPlayerTypeInfo( int iPlayerType ) const;
  // Null for a place outside 0..10.
  const PlayerTypeInfo *getPlayerTypeInfoOfPlayer( int iPlayer ) const;
  void                  show( std::ostream &os = std::cerr ) const;
};

// All formations of the team, the current one and the agent's own place.
class Formations
{
  FormationTypeInfo formations[MAX_FORMATION_TYPES];
  FormationT        curFormation;
  int               iPlayerInFormation;

  const FormationTypeInfo *getFormationTypeInfo( FormationT  ft,
                                                 const char *strCaller ) const;

public:
  Formations( const char *strFile = "", FormationT curFt = FT_ILLEGAL,
              int iNr = 0 );

  bool        readFormations( const char *strFile );
  VecPosition getStrategicPosition( int iPlayer, VecPosition posBall,
                                    double     dMaxXInPlayMode,
                                    bool       bInBallPossession = false,
                                    double     dMaxYPercentage = 0.8,
                                    FormationT ft = FT_ILLEGAL ) const;
  bool        setFormation( FormationT formation );
  FormationT  getFormation( ) const;
  bool        setPlayerInFormation( int iNumber );
  int         getPlayerInFormation( ObjectT obj = OBJECT_ILLEGAL ) const;
  PlayerT     getPlayerType( ObjectT obj, FormationT ft = FT_ILLEGAL ) const;
  PlayerT getPlayerType( int iIndex = -1, FormationT ft = FT_ILLEGAL ) const;
  void    show( std::ostream &os = std::cerr ) const;
};

#endif
