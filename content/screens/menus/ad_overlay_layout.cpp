// The cover shown while an advertisement runs.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/services/ad_overlay.h"

namespace content {

namespace ui = eng::ui;

// Builds a canvas on its own layer with a full-size dark panel and a centred caption, and returns
// its root carrying the AdOverlay component.
eng::GameObject* makeAdOverlayTemplate(eng::World& w) {
  auto* root = ui::canvas(w, "AdOverlay", layers::kAdOverlay);
  // Added before the label so the text draws over it; alpha 0.92 lets 8% of the view behind
  // through.
  ui::panel(root, "Cover", ui::fill(), {0, 0, 0, 0.92f});
  ui::label(root, "Text", "ADVERTISEMENT", ui::centered({800, 80}), 40, {1, 1, 1, 0.7f});
  root->addComponent<AdOverlay>();
  return root;
}

}  // namespace content
