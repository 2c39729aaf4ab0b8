// Whether the ghost of the best run flies beside the player: a setting of its own, kept in
// "ghost.json" in the data folder ({"version": 1, "ghost": true}) apart from the progress
// record. A file that cannot be read is kept aside and the ghost stays on.
#pragma once

namespace ghost_settings {

bool enabled();            // read from the file on first use
void setEnabled(bool on);  // written at once (durable write)
void forget();             // the next enabled() reads the file again (tests)

}  // namespace ghost_settings
