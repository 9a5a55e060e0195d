#ifndef ACTHANDLER_H
#define ACTHANDLER_H

#endif
