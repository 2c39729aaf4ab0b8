// The popups over menus and levels: settings, rating prompt, shop, pause, quit, ad overlay.
#include "content/boot/boot_templates.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/pause.h"
#include "src/menus/quit.h"
#include "src/menus/rate.h"
#include "src/menus/settings.h"
#include "src/menus/shop.h"
#include "src/services/ad_overlay.h"

namespace content {

namespace ui = eng::ui;
using menus::Corner;

// Builds the objects behind six overlays: settings, rating, shop, pause, quit and the ad cover.
// The first five start from menus::popup, which hands back a root and a panel: the visible parts
// go on the panel, the controlling component goes on the root, and the buttons made here are
// stored in its fields before the root is returned. The layer numbers run from 40 for settings and
// rating up to 90 for the ad cover.
eng::GameObject* makeSettingsTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Settings", 40, "SETTINGS");
  auto* close = menus::cornerButton(parts.panel, "Close", "CLOSE", Corner::BottomCenter);
  parts.root->addComponent<Settings>()->closeButton = close;
  return parts.root;
}

eng::GameObject* makeRateTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Rate", 40, "RATE US");
  menus::message(parts.panel, "Enjoying Zindrel? Tell others in the store!");
  auto* later = menus::cornerButton(parts.panel, "Later", "LATER", Corner::BottomCenter);
  parts.root->addComponent<Rate>()->laterButton = later;
  return parts.root;
}

eng::GameObject* makeShopTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Shop", 45, "SHOP", {760, 440});
  auto* close = menus::cornerButton(parts.panel, "Close", "CLOSE", Corner::BottomCenter);
  parts.root->addComponent<Shop>()->closeButton = close;
  return parts.root;
}

eng::GameObject* makePauseTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Pause", 50, "PAUSED", {560, 480});
  auto* pause = parts.root->addComponent<Pause>();
  const char* names[] = {"Resume", "Restart", "Home", "Settings"};
  // Index i ties a name, a label and a button together, so both arrays and the four assignments
  // after the loop must keep the same order.
  const char* labels[] = {"RESUME", "RESTART", "HOME", "SETTINGS"};
  eng::ui::Button* buttons[4];
  // Rows start at 100, 188, 276 and 364 below the top; buttons 68 high leave 20 between them, and
  // the last ends at 432 in the 480-high panel.
  for (int i = 0; i < 4; ++i)
    buttons[i] =
        ui::button(parts.panel, names[i], labels[i], ui::at(ui::anchor::Top, {0, -100.0f - 88.0f * i}, {320, 68}));
  // Resuming has no field of its own: the RESUME button is the popup's close button.
  pause->closeButton = buttons[0];
  pause->restartButton = buttons[1];
  pause->homeButton = buttons[2];
  pause->settingsButton = buttons[3];
  return parts.root;
}

eng::GameObject* makeQuitTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Quit", 70, "QUIT GAME?");
  menus::message(parts.panel, "Leave Zindrel now?");
  auto* cancel = menus::cornerButton(parts.panel, "Cancel", "CANCEL", Corner::BottomCenter);
  parts.root->addComponent<Quit>()->closeButton = cancel;
  return parts.root;
}

eng::GameObject* makeAdOverlayTemplate(eng::World& w) {
  auto* root = ui::canvas(w, "AdOverlay", 90);
  ui::panel(root, "Cover", ui::fill(), {0, 0, 0, 0.92f});
  ui::label(root, "Text", "ADVERTISEMENT", ui::centered({800, 80}), 40, {1, 1, 1, 0.7f});
  root->addComponent<AdOverlay>();
  return root;
}

}  // namespace content
