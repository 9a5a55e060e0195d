#include "PlayerSettings.h"
