#pragma once

#include <string>
#include <vector>

#include "Description.h"

class EngineInterface;
class Tvk_Channel;

namespace buildtools {

// Fills the table of an array table channel as described. Channel cells hold
// the described channels of `channels` (the group's channels in description
// order). Throws DescriptionError naming `place` for a channel that is no
// array table channel, an unknown channel type, or a cell the table refuses.
void FillTable(EngineInterface* engine, Tvk_Channel* channel, const TableDescription& table,
               const std::vector<Tvk_Channel*>& channels, const std::string& descriptionName,
               const std::string& place);

}  // namespace buildtools
