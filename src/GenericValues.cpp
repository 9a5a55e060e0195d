#include "GenericValues.h"
