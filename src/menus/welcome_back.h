// The welcome-back popup, shown over the main menu on every start after the first: a single
// bonus paid at once (while an interstitial is requested) or a doubled one for watching a
// rewarded advertisement. It closes only through one of the two.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/screen.h"

class WelcomeBack : public Screen<WelcomeBack> {
 public:
  // The two bonuses in record units: $1M, and twice that for the advertisement. The doubled
  // button shows what it pays.
  static constexpr double kSingleBonus = 1.0;
  static constexpr double kDoubleBonus = 2.0;

  eng::Ref<eng::ui::Text> textx1, textx2;  // set with the content
  eng::Ref<eng::ui::Button> x1Button, x2Button;

  void show() override;           // activates the popup
  void x1();                      // the single bonus
  void x2();                      // asks for a rewarded advertisement
  void rewardedVideoCompleted();  // the doubled bonus

 protected:
  void initialise() override;
};
