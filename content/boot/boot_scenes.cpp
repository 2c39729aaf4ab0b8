// The boot scene "Loader" and the menu scene "Menu".
#include <cmath>

#include "content/boot/boot_templates.h"
#include "content/content.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_stage.h"
#include "content/screens/menus/top_bar_layout.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_scene.h"
#include "src/app/loader.h"
#include "src/menus/vehicle_selection_parts.h"

namespace content {
namespace {

// Nothing is built here except the Loader object: each field receives a template function, not its
// result, so the managers and screens don't exist until one of these functions is called with a
// world. The fields are set by name, so the boot-step order is not decided by the order of these
// lines.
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

// The menu's 3D stage: a dusk sky that is the camera's own background (no canvas covers the
// view, so the plane-selection models are seen), a low sun that lights them from the front
// left, and the top bar.
void buildMenu(eng::World& w) {
  namespace stage = menus::stage;
  // Must stay a reference: the colours below are written straight into this world's render
  // settings, and a copy would drop them.
  eng::RenderSettings& rs = eng::RenderScene::of(w).settings;
  rs.skyTopColor = {0.02f, 0.06f, 0.34f, 1.0f};
  rs.skyHorizonColor = {0.96f, 0.62f, 0.38f, 1.0f};
  rs.groundColor = {0.11f, 0.11f, 0.19f, 1.0f};
  rs.ambientLight = {0.42f, 0.42f, 0.50f, 1.0f};
  rs.fog = false;

  auto* cam = w.createObject("Main Camera");
  cam->setTag("MainCamera");
  const float up = stage::kModelElevation * 3.14159265f / 180.0f;
  // The direction has unit length, so the camera sits exactly kDistance from the model, below it
  // and towards -z. With an elevation of 30 degrees and a distance of 10, it would be 5 down and
  // 8.66 back.
  cam->transform().setPosition(stage::kModelCentre - eng::Vec3(0, std::sin(up), std::cos(up)) * stage::kDistance);
  // The pitch is set apart from the elevation; where the two differ, the model sits above or below
  // the middle of the view.
  cam->transform().setRotation(eng::math::euler(stage::kCameraPitch, 0, 0));
  auto* camera = cam->addComponent<eng::Camera>();
  camera->clearFlags = eng::CameraClearFlags::Skybox;
  camera->fieldOfView = stage::kFieldOfView;
  // Clears the UI layer's bit alone, so all other layers stay visible to this camera.
  camera->cullingMask = ~eng::layers::mask(eng::layers::kUI);
  cam->addComponent<SelectionCamera>();

  auto* sun = w.createObject("Sun");
  sun->transform().setRotation(eng::math::euler(35.0f, 40.0f, 0));
  auto* light = sun->addComponent<eng::Light>();
  light->color = {1.0f, 0.92f, 0.82f, 1.0f};

  makeTopBar(w);
}

}  // namespace

// Passes the builders on without calling them; "Loader" goes first because it is the boot scene.
void registerBootScenes(eng::World& world) {
  world.registerScene("Loader", buildLoader);
  world.registerScene("Menu", buildMenu);
}

}  // namespace content
