#ifndef GENERICVALUES_H
#define GENERICVALUES_H

#endif
