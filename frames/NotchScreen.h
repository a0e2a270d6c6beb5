// The screen test lives with the shell, so that the native pages share it.
#pragma once

#include "shell/NotchScreen.h"
