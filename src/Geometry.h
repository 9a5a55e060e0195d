#ifndef GEOMETRY_H
#define GEOMETRY_H

#endif
