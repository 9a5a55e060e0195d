#ifndef OBJECTS_H
#define OBJECTS_H

#endif
