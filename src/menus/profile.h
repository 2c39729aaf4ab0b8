// The profile screen, shown over the main menu on the very first run: the player's name and
// avatar. Shown and closed like every screen; its name entry and avatar strip come with it.
#pragma once

#include "src/menus/shell_screen.h"

class Profile : public ShellScreen<Profile> {};
