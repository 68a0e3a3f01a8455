#pragma once

// The pool part of the channel record, read: the use-pool flag, a pool user's
// pool paths and the pools the channel was added to, which it joins again.

#include "RecordReader.h"

class Tvk_Channel;

namespace channel_record {

void ReadPools(RecordReader& reader, Tvk_Channel& channel);

}  // namespace channel_record
