// Sharing a text (the share sheet of a phone). The desktop puts the text on the clipboard when
// a window exists, remembers it, and says so with an in-game note.
#pragma once

#include <string>
#include <vector>

namespace eng::platform {

class Sharing {
 public:
  virtual ~Sharing() = default;
  virtual void shareText(const std::string& text, const std::string& subject = {}) = 0;
};

class DesktopSharing : public Sharing {
 public:
  void shareText(const std::string& text, const std::string& subject = {}) override;
  const std::string& lastShared() const { return m_last; }

 private:
  std::string m_last;
};

class RecordingSharing : public Sharing {
 public:
  struct Share {
    std::string text, subject;
  };
  void shareText(const std::string& text, const std::string& subject = {}) override {
    shared.push_back({text, subject});
  }
  std::vector<Share> shared;
};

}  // namespace eng::platform
