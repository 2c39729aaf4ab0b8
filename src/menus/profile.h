// The profile screen, shown over the main menu on the very first run: the player types a name
// and picks one of the avatars (one toggle on at a time) from a strip scrolled by two arrows in
// steps of 20 %. Next stores both in the record, saves and closes.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class Profile : public Screen<Profile> {
 public:
  static constexpr int kNameLimit = 12;  // characters, not bytes
  static constexpr const char* kDefaultName = "PLAYER";

  // Set with the content.
  std::vector<eng::Ref<eng::GameObject>> avatars;  // in display order, each with a Toggle
  eng::Ref<eng::ui::ScrollRect> scrollRect;
  eng::Ref<eng::GameObject> contentPanel;
  eng::Ref<eng::ui::InputField> inputField;
  eng::Ref<eng::ui::Button> leftButton, rightButton;  // each with an Image as its first child
  eng::Ref<eng::ui::Button> nextButton;

  float scrollPercent = 0;  // 0 ... 100

  void show() override;  // also puts the caret in the name entry
  void next();           // name and avatar into the record, saved, closed
  void scrollLeft();
  void scrollRight();
  void updateArrows();

  // The name as stored: blanks at either end trimmed, a name of blanks only counting as empty.
  static std::string trimmedName(const std::string& utf8);

 protected:
  void initialise() override;

 private:
  static void setArrow(eng::ui::Button* arrow, bool interactable);
  static void refreshTopBar();  // the top bar shows the new avatar
};
