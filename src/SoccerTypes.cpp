#include "SoccerTypes.h"
