#ifndef WORLDMODEL_H
#define WORLDMODEL_H

#endif
