// The boot scene "Loader" and the menu scene "Menu".
#include <cstdint>
#include <vector>

#include "content/boot/boot_templates.h"
#include "content/content.h"
#include "content/screens/layers.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "src/app/loader.h"

namespace content {
namespace {

void buildLoader(eng::World& w) {
  auto* go = w.createObject("Loader");
  auto* l = go->addComponent<Loader>();
  l->dataManager = makeDataManagerTemplate;
  l->stubManager = makeStubManagerTemplate;
  l->spriteManager = makeSpriteManagerTemplate;
  l->soundManager = makeSoundManagerTemplate;
  l->uiManager = makeUIManagerTemplate;
  l->gameManager = makeGameManagerTemplate;
  l->profile = makeProfileTemplate;
  l->mainMenu = makeMainMenuTemplate;
  l->tutorialMenu = makeTutorialTemplate;
  l->welcomeBackMenu = makeWelcomeBackTemplate;
  l->vehicleSelectionMenu = makeVehicleSelectionTemplate;
  l->levelSelectionMenu = makeLevelSelectionTemplate;
  l->customMessagePopup = makeAlertPopupTemplate;
  l->settingsPopup = makeSettingsTemplate;
  l->ratePopup = makeRateTemplate;
  l->adOverlay = makeAdOverlayTemplate;
  l->pause = makePauseTemplate;
  l->quit = makeQuitTemplate;
  l->shop = makeShopTemplate;
}

// A dusk sky over a dark horizon, drawn behind every menu screen.
eng::SpritePtr backdropSprite() {
  constexpr int kW = 2, kH = 256;
  std::vector<std::uint8_t> px(static_cast<size_t>(kW * kH * 4));
  const auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
  for (int y = 0; y < kH; ++y) {
    const float t = static_cast<float>(y) / (kH - 1);  // 0 at the top
    float r, g, b;
    if (t < 0.72f) {
      const float k = t / 0.72f;
      r = mix(14, 236, k * k);
      g = mix(28, 140, k * k);
      b = mix(66, 86, k);
    } else {
      const float k = (t - 0.72f) / 0.28f;
      r = mix(40, 10, k);
      g = mix(44, 14, k);
      b = mix(52, 20, k);
    }
    for (int x = 0; x < kW; ++x) {
      auto* p = &px[static_cast<size_t>((y * kW + x) * 4)];
      p[0] = static_cast<std::uint8_t>(r);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(b);
      p[3] = 255;
    }
  }
  return eng::Sprite::fromPixels("MenuBackdrop", kW, kH, std::move(px));
}

void buildMenu(eng::World& w) {
  auto* cam = w.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 2, -10});
  auto* camera = cam->addComponent<eng::Camera>();
  camera->clearFlags = eng::CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.05f, 0.07f, 0.12f, 1.0f};

  auto* backdrop = eng::ui::canvas(w, "Backdrop", layers::kBackdrop);
  auto* sky = eng::ui::image(backdrop, "Sky", eng::ui::fill(), backdropSprite());
  sky->preserveAspect = false;  // the gradient stretches over the whole view
}

}  // namespace

void registerBootScenes(eng::World& world) {
  world.registerScene("Loader", buildLoader);
  world.registerScene("Menu", buildMenu);
}

}  // namespace content
