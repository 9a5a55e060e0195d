#ifndef FIELDGEOMETRY_H
#define FIELDGEOMETRY_H

// The pitch of the simulation league, in metres: the centre spot at the
// origin, x along the length (the goal lines at -52.5 and 52.5), y along the
// width (the touch lines at -34 and 34). The server never changes these; the
// goal's width is a server setting (goal_width) and is read from there,
// except for the goal-post flags, which stand at the default width.

const double PITCH_LENGTH = 105.0;
const double PITCH_WIDTH = 68.0;
const double PITCH_HALF_LENGTH = PITCH_LENGTH / 2.0;
const double PITCH_HALF_WIDTH = PITCH_WIDTH / 2.0;

const double PENALTY_AREA_LENGTH = 16.5;
const double PENALTY_AREA_WIDTH = 40.32;
const double PENALTY_AREA_X = PITCH_HALF_LENGTH - PENALTY_AREA_LENGTH;
const double PENALTY_AREA_HALF_WIDTH = PENALTY_AREA_WIDTH / 2.0;

// The lines that split the pitch into thirds, at x = -17.5 and 17.5.
const double THIRD_LINE_X = PITCH_LENGTH / 6.0;

const double GOAL_AREA_LENGTH = 5.5;
const double GOAL_AREA_WIDTH = 18.32;
const double GOAL_AREA_HALF_WIDTH = GOAL_AREA_WIDTH / 2.0;

const double GOAL_POST_FLAG_Y = 7.01;  // half the default goal width
const double CENTRE_CIRCLE_RADIUS = 9.15;

#endif
