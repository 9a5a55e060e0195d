#ifndef LOGLEVELS_H
#define LOGLEVELS_H

// The levels of the text log (Log) and of the drawing log (LogDraw), by the
// part of the program that writes them. A level is switched on from the
// command line by its number (-l, -a), so the numbers are part of what a
// user types and never change.

// Text log: program and server link.
const int LOG_STARTUP = 1;    // start-up and every raw server message
const int LOG_TIMING = 2;     // when messages arrive and leave in a cycle
const int LOG_MAIN_LOOP = 3;  // the main loop's steps and its holes
const int LOG_MESSAGES = 4;   // reading the server's messages
const int LOG_NOT_AS_EXPECTED =
    21;  // nothing to localise with, a kick that cannot be
const int LOG_RAW_TEXT = 999;  // the text of referee and other rare messages

// Text log: world model.
const int LOG_PLAYER_TYPE = 105;    // the agent's own heterogeneous type
const int LOG_COLLISIONS = 102;     // collisions assumed after a body message
const int LOG_OBJECTS = 456;        // every object's information, each cycle
const int LOG_BALL_VELOCITY = 458;  // how the ball's velocity was worked out
const int LOG_PLAYER_RECORDS =
    459;                         // visual messages and players put into records
const int LOG_PREDICTION = 460;  // cycles to a point, fastest players, features
const int LOG_INTERCEPTION = 463;     // the interception prediction
const int LOG_PLAYER_MAPPING = 464;   // players out of view kept or forgotten
const int LOG_TURN_PREDICTION = 468;  // turns needed to face a point
const int LOG_OUT_OF_VIEW = 556;  // objects not in the view cone; ball search
const int LOG_SUPPORT = 701;      // the fastest teammate and its support

// Text log: skills and decisions.
const int LOG_KICKING = 101;     // kicks, freezing and close kicks
const int LOG_CLOSE_KICK = 500;  // a close kick that cannot stop the ball
const int LOG_INTERCEPT_STEPS =
    501;  // the interception in few cycles; heard ball
const int LOG_CLOSE_INTERCEPT = 502;  // the close interception's turns
const int LOG_DASH_OPTIONS = 508;     // the close interception's dashes
const int LOG_TURN_OPTIONS = 509;     // the close interception's turns towards
const int LOG_COLLISION_CHECK = 510;  // whether agent and ball may collide
const int LOG_BALL_COLLISION = 511;   // colliding with the ball on purpose
const int LOG_HOLD_BALL = 512;        // holding the ball away from opponents
const int LOG_FREEZE_BALL = 552;      // stopping the ball dead
const int LOG_ATTACK = 560;  // dribbling and shooting; messages near the ball
const int LOG_INTERCEPT_START = 608;  // start of an interception
const int LOG_ACTION_TIME = 604;      // how long deciding took

// Text log: communication and the coach.
const int LOG_COMMUNICATION = 600;  // say messages made, heard and merged
const int LOG_HEARD_BALL = 601;     // a heard ball taken into the world model
const int LOG_FOCUS = 602;          // the attention focus
const int LOG_COACH = 605;          // messages from the coach
const int LOG_SAY_TEXT = 6560;      // every say text as sent

// Drawing log.
const int DRAW_FASTEST =
    460;  // the fastest players and where they meet the ball
const int DRAW_INTERCEPTION_POINT = 463;  // where the agent meets the ball
const int DRAW_INTERCEPTION = 501;        // the interception's circles
const int DRAW_DASH_OPTIONS = 508;  // where a close interception's dash ends
const int DRAW_WORLD = 600;         // players and ball as the agent sees them
const int DRAW_BALL = 601;          // the ball's estimate
const int DRAW_OFFSIDE_LINE = 602;
const int DRAW_COORDINATES = 700;
const int DRAW_SUPPORT = 701;  // the line from the fastest teammate

#endif
