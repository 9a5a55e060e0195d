#include "BasicPlayer.h"
