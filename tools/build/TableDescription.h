#pragma once

// The "table" of an array table channel in a group description:
//   "table": {"name": ..., "columns": [{"name": ..., "kind": "value" | "text" |
//             "word" | "channel", "channelType": GUID or type name}],
//             "rows": [[cell, ...], ...]}
// A cell is null for an empty slot, a number in a value or word column, a
// text in a text column, and in a channel column the number of a channel of
// the same group (its place in "channels", or its "index" when the channels
// carry indices).

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "Description.h"

namespace buildtools {

// Turns a channel number of the description into a place in "channels";
// throws DescriptionError naming `place` when it names no channel.
using ChannelPlaceOf = std::function<int(int number, const std::string& place)>;

TableDescription ParseTable(const nlohmann::json& table, const std::string& place, const std::string& fileName,
                            const ChannelPlaceOf& placeOf);

}  // namespace buildtools
