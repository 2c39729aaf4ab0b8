// Writing a small file atomically (temporary file beside it, flushed, renamed over the old
// one) and reading it back, for the stand-ins' files in the data folder.
#pragma once

#include <optional>
#include <string>

namespace eng::platform {

bool writeFileAtomically(const std::string& path, const std::string& text);  // false: logged
std::optional<std::string> readWholeFile(const std::string& path);           // nullopt: missing
std::string keepAside(const std::string& path, const std::string& reason);   // returns the new name

}  // namespace eng::platform
