// The store-services manager: makes the advertising and purchase managers and holds the
// references through which the rest of the game reaches them; opens the store and social
// links, shares the game's store page, rates the game, turns the device's back key into the
// quit dialog, and keeps one daily local notification scheduled while the game is in the
// background.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/local_notifications.h"
#include "src/app/manager.h"
#include "src/services/ad_manager.h"
#include "src/services/iap_manager.h"

class StubManager : public Manager<StubManager> {
 public:
  eng::Template adsTemplate, iapTemplate;  // set with the content
  eng::Ref<AdManager> ads;
  eng::Ref<IapManager> iap;

  // The daily reminder, scheduled each time the game goes to the background; the content sets
  // the game's own subtitle and text.
  std::string repeatTitle = "Zindrel";
  std::string repeatSubtitle = "A new ride awaits";  // not used by any operation
  std::string repeatMessage = "Drive amazing sports cars!";
  std::string repeatCategoryId;
  int repeatDelayHours = 25;  // the delay is hours, minutes and seconds together: 26 h 40 min
  int repeatDelayMinutes = 100;
  int repeatDelaySeconds = 0;
  eng::platform::NotificationRepeat repeatType = eng::platform::NotificationRepeat::Daily;

  // Outside links. androidAppUrl is the store's app-details address ending in "id=": the
  // application identifier is appended on the first frame, which makes it the game's own
  // store page, the one address that rating and sharing use.
  std::string androidAppUrl = "https://play.google.com/store/apps/details?id=";
  std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Zindrel+Games";
  std::string facebookUrl = "https://www.facebook.com/";
  std::string youtubeUrl = "https://www.youtube.com/";
  static constexpr const char* shareMessage = "";  // not used by any operation

  void onFirstFrame() override;                   // completes androidAppUrl, starts notifications
  void update() override;                         // the back key
  void onApplicationPause(bool paused) override;  // schedule on leaving, clear on return

  void moreGames();                        // the maker's page in the store
  void share();                            // the game's store page through the share sheet
  void facebook();                         // the social page
  void youtube();                          // the video channel
  void manualRate();                       // rated: saved, then the game's store page
  void autoRate();                         // the rating popup
  void localNotification();                // schedules the daily reminder
  void popup(const std::string& message);  // logs it and shows a native alert titled "Alert"

  double repeatDelay() const;        // seconds before the first reminder
  std::string gameStoreUrl() const;  // androidAppUrl, completed if the first frame has not run yet
  bool storeUrlCompleted() const { return m_urlCompleted; }

 protected:
  void initialise() override;  // makes whichever of the two does not exist yet

 private:
  void open(const std::string& url);  // the tap sound, then the link

  bool m_urlCompleted = false;
};
