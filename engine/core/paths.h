// Where the game reads its resources and writes its data.
#pragma once

#include <string>

namespace eng::paths {

// The data folder: the override if set, else $ZINDREL_DATA_DIR, else $XDG_DATA_HOME/zindrel,
// else ~/.local/share/zindrel. Created on first use.
const std::string& dataDir();
void setDataDir(const std::string& dir);        // the --data-dir flag and tests
std::string dataFile(const std::string& name);  // dataDir() + "/" + name

// The resource folder: $ZINDREL_RESOURCE_DIR, else "resources" beside the executable, else the
// source tree's resources/ (for builds run in place).
const std::string& resourceDir();
void setResourceDir(const std::string& dir);
std::string resourcePath(const std::string& relative);

}  // namespace eng::paths
