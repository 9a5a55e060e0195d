#ifndef SOCCERTYPES_H
#define SOCCERTYPES_H

#endif
