/*
 * Loads two sprite sheets into lists and looks sprites up in them by a linear search for the exact
 * name.
 */
#include "src/app/fm_sprite_manager.h"

#include "engine/core/log.h"

void FMSpriteManager::Load() {
  TEST = eng::Resources::loadAll<eng::Sprite>(std::string("_SHEETS/") + "Test");
  AVATARS = eng::Resources::loadAll<eng::Sprite>(std::string("_SHEETS/") + "Avatars");
}

eng::SpritePtr FMSpriteManager::getSprite(SheetType type, const std::string& name) const {
  const std::vector<eng::SpritePtr>* sheet = nullptr;
  if (type == SheetType::AVATARS)
    sheet = &AVATARS;
  else if (type == SheetType::TEST)
    sheet = &TEST;
  if (!sheet) return nullptr;
  eng::SpritePtr found;
  int matches = 0;
  for (const auto& s : *sheet)
    if (s && s->name == name) {
      found = s;
      ++matches;
    }
  // found holds the last match, so the count has to be checked: two sprites of the same name give
  // 2, an error line and nullptr, not an arbitrary pick.
  if (matches == 1) return found;
  eng::log::error("FMSpriteManager: " + std::to_string(matches) + " sprites named \"" + name + "\" in the " +
                  enumName(type) + " sheet");
  return nullptr;
}
