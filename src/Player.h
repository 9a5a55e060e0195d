#ifndef PLAYER_H
#define PLAYER_H

#endif
