// Local notifications: scheduled after a delay, optionally repeated daily, delivered by the
// device even when the game is not running.
//
// NotificationCenter is the desktop implementation and, with no file and a manual clock, the
// test double. The desktop keeps the pending list in the data folder (notifications.json,
// written atomically) and, while the game runs, delivers what falls due through the log and
// an in-game note; what fell due while the game was closed is delivered when it starts. A file
// that is not such a list, in part or whole, is kept aside and the game starts with none.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng::platform {

enum class NotificationRepeat { None, Daily };

struct LocalNotification {
  int id = 0;
  std::string title;
  std::string body;
  std::string category;
  double fireAt = 0;  // seconds since the epoch
  NotificationRepeat repeat = NotificationRepeat::None;
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void initialize() = 0;
  virtual int schedule(const std::string& title, const std::string& body, const std::string& category,
                       double delaySeconds, NotificationRepeat repeat) = 0;  // returns its id
  virtual void removeAllDelivered() = 0;
  virtual void cancelAllPending() = 0;
  virtual std::vector<LocalNotification> pending() const = 0;
  virtual std::vector<LocalNotification> delivered() const = 0;
};

class NotificationCenter : public LocalNotifications {
 public:
  // The file is outside input, read bounded (engine/core/file_read.h): a real one holds a
  // notification or two, well under a kilobyte.
  static constexpr std::size_t kMaxFileBytes = 256 * 1024;

  using Clock = std::function<double()>;  // seconds since the epoch
  static double wallClock();

  // file "": nothing is kept on disk. notes: whether deliveries also raise an in-game note.
  explicit NotificationCenter(std::string file = {}, Clock clock = wallClock, bool notes = true);

  void initialize() override;  // reads the file once
  int schedule(const std::string& title, const std::string& body, const std::string& category, double delaySeconds,
               NotificationRepeat repeat) override;
  void removeAllDelivered() override;
  void cancelAllPending() override;
  std::vector<LocalNotification> pending() const override { return m_pending; }
  std::vector<LocalNotification> delivered() const override { return m_delivered; }

  void update();  // delivers what is due (called every frame)
  bool initialized() const { return m_initialized; }

 private:
  void load();  // a file that cannot be read is kept aside: nothing pending
  void save() const;
  int nextId();
  void deliver(const LocalNotification& n);

  std::string m_file;
  Clock m_clock;
  bool m_notes;
  bool m_initialized = false;
  bool m_loaded = false;
  int m_nextId = 1;
  std::vector<LocalNotification> m_pending;
  std::vector<LocalNotification> m_delivered;
};

}  // namespace eng::platform
