// The save format of the progress record: the value stored under "qlx stub".
//
// Data is written as twenty named properties in a fixed order (controlType ... avatarIndex),
// a Level as id, name, time, revivalChances, reward, type, a Vehicle as price, isunlocked,
// isAllUnlocked, IapData and UIData field by field, a colour as r, g, b, a. Enumerations are
// written as their numbers, single-precision values as the double they widen to.
//
// Reading builds fresh defaults first and then visits the stored properties in file order:
// a known name replaces its field (read as that field's type), an unknown one is skipped, a
// missing one keeps its default. A property of the wrong type makes the whole value unreadable.
#pragma once

#include <string>

#include "engine/core/save_store.h"
#include "src/data/data.h"

eng::Json toJson(const Data& d);
eng::Json toJson(const Level& l);
eng::Json toJson(const Vehicle& v);
eng::Json toJson(const IapData& d);
eng::Json toJson(const UIData& d);

// False when the value cannot be read as a record; `error` then names the first property that
// failed and why ("levels[2].reward: expected a number"). `out` is only written on success.
bool readData(const eng::Json& value, Data& out, std::string& error);
