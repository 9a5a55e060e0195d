#include "Formations.h"
