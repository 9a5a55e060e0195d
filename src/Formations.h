#ifndef FORMATIONS_H
#define FORMATIONS_H

#endif
