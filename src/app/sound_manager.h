// The game's music and effect sounds, through the one audio source on the manager's object.
//
// The music is the source's own clip (menu loop or game-play loop); its volume is the engine
// loudness the flight controls set from the plane's speed during play. Effects (taps, jingles,
// the checkpoint) are one-shots on a second source of their own when the content gives one
// (a child object's source), so they overlap the music and each other and are heard at any
// speed, also after a crash has stopped the plane; without one they share the music's source.
// The player's two settings gate them: soundFlag every effect, musicFlag the music.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "src/app/manager.h"

class SoundManager : public Manager<SoundManager> {
 public:
  eng::Ref<eng::AudioSource> audioSource;    // taken from this object at registration
  eng::Ref<eng::AudioSource> effectsSource;  // a child's source, else audioSource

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
