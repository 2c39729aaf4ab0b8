// The quit dialog the device's back key opens. It does not freeze the game.
#pragma once

#include "src/menus/shell_screen.h"

class Quit : public ShellScreen<Quit> {};
