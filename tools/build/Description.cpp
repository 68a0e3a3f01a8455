/*
 * Turns description text into a checked GroupDescription before any engine object is made.
 * ParseDescription parses the JSON and takes the "group" object of an inspection when one is
 * present. It then builds a ChannelNumbers map over "channels", so that every link, table channel
 * cell and "start" resolves to a place in the channel array. Each channel object goes through
 * ReadChannel, which hands its optional members to ReadLink, ReadPublicCall, ReadInterfaceData and
 * the pool, table and physics-record readers. Every failure throws DescriptionError naming the
 * file and the JSON path, and LoadDescription only adds a size-limited file read in front.
 */
#include "Description.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include <EngineCore/channel/PublicCallInfo.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "DescriptionReader.h"
#include "FileInput.h"
#include "JsonNumbers.h"
#include "PhysicsRecordJson.h"
#include "TableDescription.h"

namespace buildtools {
namespace {

using nlohmann::json;

// The line of a byte position, counting from 1.
std::size_t LineOf(const std::string& text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// The upper bound for channel counts, indices, link positions and parameter numbers; 1 << 20 is
// 1048576, so every such number fits an int.
constexpr int kMaxIndex = 1 << 20;

// Links and "start" name channels by their place in "channels" or, when the
// channels carry an "index" (the slot numbers of a group file, as
// varnel-inspect writes them), by that index.
class ChannelNumbers {
 public:
  // Either no channel carries "index" and numbers are plain places below count_, or every channel
  // does and places_ maps each index to its place. A mix of the two, or a repeated index, fails.
  ChannelNumbers(const Reader& top, const json& channels, const std::string& fileName)
      : count_(static_cast<int>(std::min<std::size_t>(channels.size(), kMaxIndex))) {
    for (std::size_t i = 0; i < channels.size(); ++i) {
      const Reader r(channels[i], top.Place("channels", i), fileName);
      const bool indexed = r.Member("index") != nullptr;
      // At i > 0, places_ is non-empty exactly when channels[0] had an index, so each later
      // channel must follow channels[0]. With indices on channels[0] and channels[1] but not on
      // channels[2], the failure comes at channels[2].
      if (i > 0 && indexed != !places_.empty()) r.Fail(indexed ? "\"index\" is given here but not for channels[0]"
                                                             : "\"index\" is missing (channels[0] has one)");
      if (!indexed) continue;
      // Indices need not be dense or start at 0: channels with indices 7 and 3 give places_ {3: 1,
      // 7: 0}.
      const int index = r.Int("index", 0, 0, kMaxIndex);
      // On a duplicate, emplace leaves the existing entry, so places_[index] still names the
      // earlier channel in the message.
      if (!places_.emplace(index, static_cast<int>(i)).second)
        r.Fail("\"index\" " + std::to_string(index) + " is used by channels[" + std::to_string(places_[index]) +
               "] as well");
    }
  }

  // The place in "channels" of the channel that member `key` names.
  int PlaceOf(const Reader& r, const char* key, int fallback) const {
    // Negative values pass the range check here, so PlaceOfNumber rather than Int reports them as
    // naming no channel.
    return PlaceOfNumber(r.Int(key, fallback, -kMaxIndex, kMaxIndex), r, std::string("\"") + key + "\" ");
  }

  // The place in "channels" of the channel that `number` names; `what` goes
  // in front of the number in an error.
  int PlaceOfNumber(int number, const Reader& r, const std::string& what = std::string()) const {
    // For unindexed channels the number is the place itself, valid from 0 to count_ - 1.
    if (places_.empty()) {
      if (number >= 0 && number < count_) return number;
      r.Fail(what + std::to_string(number) + " names no channel (expected 0 to " + std::to_string(count_ - 1) + ")");
    }
    // For indexed channels only a listed index resolves: with indices 3 and 7, number 3 gives
    // place 1 and number 0 fails.
    const auto place = places_.find(number);
    if (place == places_.end())
      r.Fail(what + std::to_string(number) + " names no channel (expected the \"index\" of one of the channels)");
    return place->second;
  }

  // What a missing "start" means: the first channel.
  int FirstNumber() const { return places_.empty() ? 0 : places_.begin()->first; }

 private:
  // The channel count, capped at kMaxIndex; ParseDescription refuses a larger array before
  // building this.
  int count_;
  std::map<int, int> places_;  // index -> place, when the channels are indexed
};

// A link must name its child, so the fallback 0 passed to PlaceOf is never used; position and
// target default to -1.
LinkDescription ReadLink(const Reader& r, const ChannelNumbers& numbers) {
  LinkDescription link;
  if (!r.Member("child")) r.Fail("\"child\" is missing (expected a channel index)");
  link.child = numbers.PlaceOf(r, "child", 0);
  link.position = r.Int("position", -1, -1, kMaxIndex);
  link.target = r.Int("target", -1, -1, kMaxIndex);
  return link;
}

// The field sizes of a public call's record, less their terminators.
constexpr std::size_t kCallChannelChars = sizeof(PublicCallInfo::channelName) - 1;
constexpr std::size_t kCallPoolChars = sizeof(PublicCallInfo::poolName) - 1;
constexpr std::size_t kCallFileChars = sizeof(PublicCallInfo::fileName) - 1;
constexpr std::size_t kPlaceholderNameChars = kChildNameMaxChars;

// These interface types decide which of publicCall, publicInterface and parameter a channel may
// carry.
constexpr int kPublicCallInterface = TVO_PUBLICCALL;
constexpr int kPublicInterface = TVO_PUBLIC;
constexpr int kPublicSwitchInterface = TVO_PUBLICCUSTOMCHANNELGET;
constexpr int kParameterInterface = TVO_PARAMETER;

// Texts are bounded by the record's fixed fields less a terminator, so the builder's copies never
// cut them. treeCountMode is kept to 0..255 so that it fits a byte.
PublicCallDescription ReadPublicCall(const Reader& r) {
  PublicCallDescription call;
  call.channel = r.FieldText("channel", kCallChannelChars);
  call.pool = r.FieldText("pool", kCallPoolChars);
  call.file = r.FieldText("file", kCallFileChars);
  call.requested = r.Int("requested", 0, -kMaxIndex, kMaxIndex);
  call.autoLoad = r.Bool("autoLoad", true);
  call.dynamicAutoLoad = r.Int("dynamicAutoLoad", 0, -kMaxIndex, kMaxIndex);
  call.treeCountMode = r.Int("treeCountMode", 1, 0, 255);
  // A placeholder's type may be empty, which leaves the default accepted type; its name is bounded
  // by kChildNameMaxChars.
  if (const json* placeholder = r.Member("placeholder")) {
    const Reader p(*placeholder, r.Place("placeholder"), r.FileName());
    call.placeholder = PlaceholderDescription{p.Text("type", false), p.FieldText("name", kPlaceholderNameChars)};
  }
  return call;
}

// What a channel of the cross-group interface types carries: a public
// channel's interface items, a parameter channel's parameter number.
void ReadInterfaceData(const Reader& r, ChannelDescription& channel) {
  // Each member is refused on a channel of the wrong interface type before its contents are read.
  if (const json* items = r.Member("publicInterface")) {
    if (channel.interfaceType != kPublicInterface && channel.interfaceType != kPublicSwitchInterface)
      r.Fail("\"publicInterface\" belongs to public channels only (\"interface\": 1 or 5)");
    // The whole array is type-checked first, so get<long long> below only ever sees integers.
    if (!items->is_array() ||
        !std::all_of(items->begin(), items->end(), [](const json& v) { return v.is_number_integer(); }))
      r.Fail("\"publicInterface\" must be an array of parameter numbers");
    std::vector<int> numbers;
    for (const json& item : *items) {
      const auto number = item.get<long long>();
      // Besides parameter numbers from 0 to kMaxIndex - 1, the value -1 is accepted.
      if (number < -1 || number >= kMaxIndex)
        r.Fail("\"publicInterface\" holds " + std::to_string(number) + ", expected -1 to " +
               std::to_string(kMaxIndex - 1));
      numbers.push_back(static_cast<int>(number));
    }
    channel.publicInterface = numbers;
  }
  if (r.Member("parameter")) {
    if (channel.interfaceType != kParameterInterface)
      r.Fail("\"parameter\" belongs to parameter channels only (\"interface\": 3)");
    channel.parameter = r.Int("parameter", 0, 0, kMaxIndex);
  }
}

// Needs the ChannelNumbers built from all channels, because links and table cells may name
// channels that come later in the array.
ChannelDescription ReadChannel(const Reader& r, const std::string& fileName, const ChannelNumbers& numbers) {
  ChannelDescription channel;
  channel.type = r.Text("type", true);
  channel.name = r.Text("name", false);
  channel.interfaceType = r.Int("interface", 0, 0, 5);
  const json& links = r.Array("links");
  for (std::size_t i = 0; i < links.size(); ++i)
    channel.links.push_back(ReadLink(Reader(links[i], r.Place("links", i), fileName), numbers));
  if (const json* call = r.Member("publicCall")) {
    if (channel.interfaceType != kPublicCallInterface)
      r.Fail("\"publicCall\" belongs to public calls only (\"interface\": 2)");
    channel.publicCall = ReadPublicCall(Reader(*call, r.Place("publicCall"), fileName));
  }
  ReadInterfaceData(r, channel);
  if (r.Member("script")) channel.script = r.Text("script", true);
  // The check proves four integers, which get<int> then reads as left, top, right, bottom.
  if (const json* window = r.Member("window")) {
    if (!window->is_array() || window->size() != 4 ||
        !std::all_of(window->begin(), window->end(), [](const json& v) { return v.is_number_integer(); }))
      r.Fail("\"window\" must be four whole numbers [left, top, right, bottom]");
    std::array<int, 4> rect{};
    for (int i = 0; i < 4; ++i) rect[i] = (*window)[i].get<int>();
    channel.window = rect;
  }
  if (const json* value = r.Member("value")) {
    float number = 0;
    // The value is refused whenever ToFloat reports that it cannot be held as a float.
    if (!toolsupport::ToFloat(*value, number)) r.Fail("\"value\" must be a number a 32-bit float holds");
    channel.value = number;
  }
  // Pools are read from the channel's own object, so pool members sit beside the other channel
  // members.
  channel.pools = ParsePools(r.Object(), r.Place(), fileName);
  if (const json* table = r.Member("table")) {
    // Channel cells in a table are numbers just like links. This callback turns each one into a
    // place with the same ChannelNumbers and fails at the cell's place.
    channel.table = ParseTable(*table, r.Place("table"), fileName, [&](int number, const std::string& place) {
      return numbers.PlaceOfNumber(number, Reader(*table, place, fileName));
    });
  }
  // At most one physics-record key may appear, and the second one found fails naming both. The
  // record is kept as raw JSON because its layout depends on the channel type, which is only
  // resolved when building.
  for (const char* key : kPhysicsRecordKeys) {
    const json* record = r.Member(key);
    if (!record) continue;
    if (channel.record) r.Fail("\"" + channel.recordKey + "\" and \"" + key + "\" exclude each other");
    if (!record->is_object()) r.Fail(std::string("\"") + key + "\" must be an object");
    channel.recordKey = key;
    channel.record = *record;
  }
  return channel;
}

// What varnel-inspect wrote about a group carries the description as its
// "group" object.
const json& DescriptionOf(const json& root, const std::string& fileName, std::string& place) {
  // Text that is not an object, or that has no "group", is taken as the description itself.
  if (!root.is_object() || !root.contains("group")) return root;
  const Reader top(root, std::string(), fileName);
  const std::string kind = top.Text("kind", false);
  // A missing "kind" is accepted; any kind other than a channel group is refused.
  if (!kind.empty() && kind != "channel group") top.Fail("this inspection is of a " + kind + ", not of a channel group");
  place = "group";
  return root["group"];
}

}  // namespace

// ChannelNumbers must exist before any channel is read. "start" is resolved afterwards and
// defaults to the first channel: place 0, or the lowest index.
GroupDescription ParseDescription(const std::string& text, const std::string& fileName) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& error) {
    // error.byte counts from 1, so one is taken off before LineOf; a byte of 0 stays 0.
    throw DescriptionError(fileName + ":" + std::to_string(LineOf(text, error.byte > 0 ? error.byte - 1 : 0)) +
                           ": not valid JSON: " + error.what());
  } catch (const json::exception& error) {
    // The parser refuses a number beyond what a double holds (1e999) with an
    // error of another kind, which would otherwise end the tool.
    throw DescriptionError(fileName + ": not valid JSON: " + error.what());
  }
  std::string place;
  const json& described = DescriptionOf(root, fileName, place);
  const Reader top(described, place, fileName);
  GroupDescription group;
  group.pool = top.Text("pool", false);
  const json& channels = top.Array("channels");
  if (channels.empty()) top.Fail("\"channels\" is missing or empty (expected an array of channels)");
  // This keeps every place within int, which ChannelNumbers and the link fields use.
  if (channels.size() > static_cast<std::size_t>(kMaxIndex)) top.Fail("\"channels\" holds more channels than a group can");
  const ChannelNumbers numbers(top, channels, fileName);
  for (std::size_t i = 0; i < channels.size(); ++i)
    group.channels.push_back(ReadChannel(Reader(channels[i], top.Place("channels", i), fileName), fileName, numbers));
  group.start = numbers.PlaceOf(top, "start", numbers.FirstNumber());
  const json& parameters = top.Array("parameters");
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const Reader r(parameters[i], top.Place("parameters", i), fileName);
    // Parameter names are required and must fit kParameterNameMaxChars, the width the builder
    // copies into.
    group.parameters.push_back({r.FieldText("name", kParameterNameMaxChars, true), r.Text("type", true)});
  }
  return group;
}

GroupDescription LoadDescription(const std::string& fileName) {
  std::string text, error;
  // A file that the reader refuses, including one over kLargestDescriptionBytes, fails here with
  // the reader's message.
  if (!toolsupport::ReadRegularFile(fileName, kLargestDescriptionBytes, text, error)) throw DescriptionError(error);
  return ParseDescription(text, fileName);
}

}  // namespace buildtools
