#ifndef SENSEHANDLER_H
#define SENSEHANDLER_H

#endif
