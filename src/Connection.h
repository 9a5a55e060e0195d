#ifndef CONNECTION_H
#define CONNECTION_H

#endif
