#pragma once

// The text description of a channel group, read and checked before any
// channel exists.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PoolDescription.h"

namespace buildtools {

struct LinkDescription {
  int child = 0;
  int position = -1;  // -1: the first link position that accepts the child
  int target = -1;
};

// The link position a public call offers while its public channel is
// unresolved: the type it accepts (a GUID text or a type name; the default
// accepts every type) and its text.
struct PlaceholderDescription {
  std::string type;
  std::string name;
};

// What a public call calls; the fields a file's public-call record keeps.
// Its links name the link position of each argument, as the called group's
// parameters (or its public channel's interface items) number them.
struct PublicCallDescription {
  std::string channel;
  std::string pool;
  std::string file;
  int requested = 0;
  bool autoLoad = true;
  int dynamicAutoLoad = 0;
  int treeCountMode = 1;
  std::optional<PlaceholderDescription> placeholder;
};

// An array table channel's table: its columns and, row by row, the cells
// (an empty optional for a row slot without a cell).
struct TableColumnDescription {
  std::string name;
  std::string kind;         // "value", "text", "word" or "channel"
  std::string channelType;  // for channel columns: a GUID text or a type name
};

struct TableCellDescription {
  float value = 0;    // value cells
  double number = 0;  // word cells
  std::string text;   // text cells
  int channel = -1;   // channel cells: the place of the channel in GroupDescription::channels
};

struct TableDescription {
  std::string name;
  std::vector<TableColumnDescription> columns;
  std::vector<std::vector<std::optional<TableCellDescription>>> rows;
};

struct ChannelDescription {
  std::string type;  // a GUID text or a type name of the channel list
  std::string name;
  int interfaceType = 0;
  std::vector<LinkDescription> links;  // children by their place in GroupDescription::channels
  std::optional<PublicCallDescription> publicCall;
  std::optional<std::vector<int>> publicInterface;  // group parameter numbers a public channel offers
  std::optional<int> parameter;                     // the parameter a parameter channel stands for
  std::optional<std::string> script;
  std::optional<std::array<int, 4>> window;
  std::optional<float> value;
  std::optional<TableDescription> table;
  // A physics channel's record: its key ("body", "plane", "joint", "world")
  // and its object, read once the channel's type is known.
  std::string recordKey;
  std::optional<nlohmann::json> record;
  ChannelPoolsDescription pools;
};

struct ParameterDescription {
  std::string name;
  std::string type;
};

struct GroupDescription {
  std::string pool;
  int start = -1;  // a place in `channels`
  std::vector<ChannelDescription> channels;
  std::vector<ParameterDescription> parameters;
};

// A description that cannot be built; the text names the file and the place.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses and checks the description text; `fileName` only goes into errors.
// The text is a description, or what varnel-inspect --json writes about a
// channel group: then its "group" object is the description, and links and
// the start channel name the channels by their "index" in the file.
GroupDescription ParseDescription(const std::string& text, const std::string& fileName);

// Descriptions larger than this are not read.
constexpr std::uintmax_t kLargestDescriptionBytes = std::uintmax_t{64} << 20;

// Reads the file (a regular file only) and parses it.
GroupDescription LoadDescription(const std::string& fileName);

}  // namespace buildtools
