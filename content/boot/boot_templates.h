// The nineteen templates the boot scene's loader creates, in boot-step order. Each builds one
// fresh hierarchy and returns its root. Manager templates live in content/boot, screen
// layouts in content/screens (menus and level).
#pragma once

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

eng::GameObject* makeDataManagerTemplate(eng::World&);       // 1  progress store
eng::GameObject* makeStubManagerTemplate(eng::World&);       // 2  store services, ads, purchases
eng::GameObject* makeSpriteManagerTemplate(eng::World&);     // 3  sprite sheets
eng::GameObject* makeSoundManagerTemplate(eng::World&);      // 4  music and effects
eng::GameObject* makeUIManagerTemplate(eng::World&);         // 5  UI layer tracker
eng::GameObject* makeGameManagerTemplate(eng::World&);       // 6  attempt controller, in-level screen
eng::GameObject* makeProfileTemplate(eng::World&);           // 7
eng::GameObject* makeMainMenuTemplate(eng::World&);          // 8
eng::GameObject* makeTutorialTemplate(eng::World&);          // 9
eng::GameObject* makeWelcomeBackTemplate(eng::World&);       // 10
eng::GameObject* makeVehicleSelectionTemplate(eng::World&);  // 11
eng::GameObject* makeLevelSelectionTemplate(eng::World&);    // 12
eng::GameObject* makeAlertPopupTemplate(eng::World&);        // 13 CustomMessage
eng::GameObject* makeSettingsTemplate(eng::World&);          // 14
eng::GameObject* makeRateTemplate(eng::World&);              // 15
eng::GameObject* makeAdOverlayTemplate(eng::World&);         // 16
eng::GameObject* makePauseTemplate(eng::World&);             // 17
eng::GameObject* makeQuitTemplate(eng::World&);              // 18
eng::GameObject* makeShopTemplate(eng::World&);              // 19

// The advertising and purchase managers, made by the store-services manager.
eng::GameObject* makeAdManagerTemplate(eng::World&);
eng::GameObject* makeIapManagerTemplate(eng::World&);

}  // namespace content
