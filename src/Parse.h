#ifndef PARSE_H
#define PARSE_H

#endif
