// The progress store: owns the one live record, creates it on the first run, reads it at start
// and writes it back whenever something that must last has changed (Save after every change;
// there is no batching and no save on exit).
#pragma once

#include <string>

#include "src/app/manager.h"
#include "src/data/data.h"

class DataManager : public Manager<DataManager> {
 public:
  static constexpr const char* key = "qlx stub";  // the record's key in the save facility

  Data data;

  void Load();   // read the stored record, or create one from the built-in tables and save it
  void Save();   // write the whole record under the key
  void reset();  // delete the stored record, create a fresh one and boot again

  // The last Load() found a record it could not read, kept the file aside and started a new
  // one: for the player this run is a first one (the boot opens the profile).
  bool recordWasUnreadable() const { return m_unreadable; }

 protected:
  void initialise() override { Load(); }

 private:
  void createFresh();

  bool m_unreadable = false;
};
