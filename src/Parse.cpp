#include "Parse.h"
