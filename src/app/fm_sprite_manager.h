// The sprite sheets: every sprite under resources/_SHEETS/Test and _SHEETS/Avatars, found by
// name. The top bar and the profile screen show the avatar named by Data.avatarIndex ("0",
// "1", ...).
#pragma once

#include <string>
#include <vector>

#include "engine/ui/sprite.h"
#include "src/app/manager.h"
#include "src/data/enums.h"

class FMSpriteManager : public Manager<FMSpriteManager> {
 public:
  std::vector<eng::SpritePtr> TEST;  // one array per SheetType value
  std::vector<eng::SpritePtr> AVATARS;

  void Load();  // fills both sheets from the resource folders
  // The one sprite of the sheet named `name`; none (and an error line) when no sprite or more
  // than one has that name, or the sheet type is neither TEST nor AVATARS.
  eng::SpritePtr getSprite(SheetType type, const std::string& name) const;

 protected:
  void initialise() override { Load(); }
};
