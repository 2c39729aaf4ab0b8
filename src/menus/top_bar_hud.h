// Hud: the top bar of the menu scene, over main menu, plane selection and level selection:
// back button, the player's avatar and name, "LEVEL n", the money and the settings button.
//
// A scene object, not a kept manager: it registers as `instance` only when no live top bar is
// registered, never destroys a second copy, and goes with the menu scene. Its texts follow the
// record every physics step; its avatar changes only through refresh().
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class Hud : public eng::Component {
 public:
  static inline eng::Ref<Hud> instance;

  // Set with the content.
  eng::Ref<eng::ui::Button> backButton, settingsButton;
  eng::Ref<eng::ui::Text> nameText, moneyText, levelText;
  eng::Ref<eng::ui::Image> avatar;

  void awake() override;         // registers when no live top bar is registered
  void onFirstFrame() override;  // binds back (when interactable) and settings; refresh()
  void fixedUpdate() override;   // back button, name, money and level from the record

  void refresh();  // the avatar sprite named by Data.avatarIndex
  void back();     // plane selection -> main menu, level selection -> plane selection
};

// Upper case for ASCII letters only, so a UTF-8 name keeps every multi-byte character intact.
std::string upperCaseAscii(std::string text);
