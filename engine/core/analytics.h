// Analytics custom events by name. Every event is kept in memory (tests read it) and, when a
// file is set, appended to it as one JSON line: {"t": seconds since start, "event": name}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng::analytics {

void customEvent(std::string_view name);
const std::vector<std::string>& events();  // every event since the last clear
void clear();
void setFile(const std::string& path);  // "" stops writing to a file
bool sent(std::string_view name);       // convenience for tests
int count(std::string_view name);

}  // namespace eng::analytics
