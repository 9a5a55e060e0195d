#include "ServerSettings.h"
