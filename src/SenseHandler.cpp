#include "SenseHandler.h"
