#ifndef LOGGER_H
#define LOGGER_H

#endif
