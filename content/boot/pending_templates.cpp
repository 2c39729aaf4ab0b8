// Temporary stand-ins for three boot templates that the level content provides (the game
// manager with the attempt controller and the in-level screen, the tutorial, the alert
// popup). Each is an empty object with the template's name; the level content replaces this
// file with the real templates.
#include "content/boot/boot_templates.h"
#include "engine/core/world.h"

namespace content {

eng::GameObject* makeGameManagerTemplate(eng::World& w) { return w.createObject("GameManager"); }
eng::GameObject* makeTutorialTemplate(eng::World& w) { return w.createObject("TutorialManager"); }
eng::GameObject* makeAlertPopupTemplate(eng::World& w) { return w.createObject("CustomMessage"); }

}  // namespace content
