// The pause dialog.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/pause.h"

namespace content {

namespace ui = eng::ui;

eng::GameObject* makePauseTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Pause", layers::kPause, "PAUSED", {560, 480});
  auto* pause = parts.root->addComponent<Pause>();
  const char* names[] = {"Resume", "Restart", "Home", "Settings"};
  const char* labels[] = {"RESUME", "RESTART", "HOME", "SETTINGS"};
  eng::ui::Button* buttons[4];
  // Offsets run -100, -188, -276, -364: a step of 88 with buttons 68 high leaves gaps of 20.
  for (int i = 0; i < 4; ++i)
    buttons[i] =
        ui::button(parts.panel, names[i], labels[i], ui::at(ui::anchor::Top, {0, -100.0f - 88.0f * i}, {320, 68}));
  // These indexes follow the order of `names` and `labels`, so reordering either array means
  // changing them too.
  pause->closeButton = buttons[0];
  pause->restartButton = buttons[1];
  pause->homeButton = buttons[2];
  pause->settingsButton = buttons[3];
  // Resume is both the back key's button and the first focus.
  menus::keyboardUse(parts.root, buttons[0], buttons[0]);
  return parts.root;
}

}  // namespace content
