#include "ActHandler.h"
