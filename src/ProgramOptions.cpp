#include "ProgramOptions.h"
