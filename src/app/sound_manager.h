// The game's music and effect sounds, through the one audio source on the manager's object.
//
// The music is the source's own clip (menu loop or game-play loop); effects are one-shots over
// it on the same source, so they overlap the music and each other and follow the source's
// volume (which the flight controls set from the plane's speed during play). The player's two
// settings gate them: soundFlag every effect, musicFlag the music.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "src/app/manager.h"

class SoundManager : public Manager<SoundManager> {
 public:
  eng::Ref<eng::AudioSource> audioSource;  // taken from this object at registration

  // Clips, set with the content.
  eng::AudioClipPtr _tap, _coins, _buy, _locked, _checkpoint, _levelCleared, _levelFailed, _landmine;
  eng::AudioClipPtr _gameLoop, _menuLoop;

  // Effects: each plays its clip once while sound is on.
  void tap();
  void coins();
  void buy();
  void locked();
  void checkpoint();
  void levelCleared();
  void levelFailed();
  void landmine();

  // Music.
  void menuLoop(bool value);     // put the menu loop on the source, then updateMusic(value)
  void gameLoop(bool value);     // put the game-play loop on the source, then updateMusic(value)
  void updateMusic(bool value);  // false: stop; true: play from the start if music is on
  void updateMusic();            // outside game play: play if music is on, stop if off

 protected:
  void initialise() override;

 private:
  void effect(const eng::AudioClipPtr& clip);
  void useLoop(const eng::AudioClipPtr& clip);
};
