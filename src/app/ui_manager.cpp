/*
 * Stores which layer is in front and logs its name.
 */
#include "src/app/ui_manager.h"

#include "engine/core/log.h"

void UIManager::updateUI(UILayer layer) {
  currentLayer = layer;
  eng::log::debug("UIManager.updateUI=" + enumName(layer));
}
