#ifndef BASICPLAYER_H
#define BASICPLAYER_H

#endif
