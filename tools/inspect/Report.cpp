/*
 * Turns an Inspection into one of three outputs: a text report, a Graphviz digraph of the channel
 * links, or a JSON document. The text and JSON writers list every TagStream item, then the
 * GroupModel's channels when the file is a channel group. The dot writer uses only the channels.
 * Type names come from TypeNames, and an unknown GUID falls back to "?" or null. Table and pool
 * details go through WriteTableSummary, TableJson, WritePoolSummary and AddPoolJson.
 */
#include "Report.h"

#include <iomanip>
#include <nlohmann/json.hpp>
#include <set>

namespace inspect {
namespace {

// An empty string stands for an unknown type GUID; callers turn it into "?" in the table, null in
// JSON, or no second label line in the graph.
std::string TypeLabel(const GUID& guid, const TypeNames& types) {
  const TypeName* name = types.Find(guid);
  return name ? name->name : std::string();
}

std::string LinkList(const ChannelRecord& channel) {
  std::string list;
  for (const Link& link : channel.links) {
    if (!list.empty()) list += ',';
    list += std::to_string(link.child);
  }
  // The child indices are joined with commas, so links to 3 and 7 give "3,7"; a channel without
  // links shows "-".
  return list.empty() ? "-" : list;
}

void WriteItems(std::ostream& out, const TagStream& stream) {
  out << "offset      tag   size      content\n";
  for (const TagItem& item : stream.items) {
    // Offsets print as eight zero-padded hex digits. The fill goes back to a space afterwards
    // because setfill persists on the stream and would otherwise pad later columns with zeros.
    out << "0x" << std::hex << std::setw(8) << std::setfill('0') << item.offset << std::dec << std::setfill(' ')
        << "  " << item.tag << "  ";
    // A lone tag has no blocks, so it gets a marker instead of the size and preview columns.
    if (item.Lone()) {
      out << "(lone)\n";
      continue;
    }
    // Each block gets its own line. Later ones are indented by 18 spaces (12 plus 6), which is the
    // width of "0x", eight digits, two spaces, the tag and two more spaces, so they line up under
    // the first block's size column.
    for (std::size_t b = 0; b < item.blocks.size(); ++b)
      out << (b ? "            " + std::string(6, ' ') : "") << std::left << std::setw(8) << item.blocks[b].size
          << std::right << "  " << Preview(stream, item.blocks[b]) << "\n";
  }
}

// What a channel carries for other groups: the public channel a public call
// names, a public channel's interface, a parameter channel's number.
void WriteCrossGroupData(std::ostream& out, const ChannelRecord& c) {
  if (c.publicCall) {
    const PublicCall& call = *c.publicCall;
    out << "channel " << c.index << " calls \"" << call.channelName << "\" of pool \"" << call.poolName << "\" #"
        << call.requestedNr << " in \"" << call.fileName << "\""
        << (call.autoLoad ? ", autoload" : "") << (call.dynamicAutoLoad ? ", dynamic autoload" : "")
        << ", tree count mode " << static_cast<int>(call.treeCountMode) << "\n";
  }
  if (c.publicInterface) {
    out << "channel " << c.index << " offers the parameters";
    for (std::int32_t item : *c.publicInterface) out << " " << item;
    out << "\n";
  }
  if (c.parameter) out << "channel " << c.index << " stands for parameter " << *c.parameter << "\n";
}

void WriteChannelTable(std::ostream& out, const GroupModel& group, const TypeNames& types) {
  // A group without a slot count shows "?" rather than a number.
  out << "\nchannel group: " << (group.slotCount ? std::to_string(*group.slotCount) : "?") << " slots, "
      << group.channels.size() << " channels, " << group.holes << " holes";
  if (group.startChannel) out << ", start channel " << *group.startChannel;
  if (group.poolName) out << ", pool \"" << *group.poolName << "\"";
  if (group.groupGuid) out << "\ngroup GUID " << GuidText(*group.groupGuid);
  out << "\n\nindex  name                  type GUID                             type name             interface     links\n";
  for (const ChannelRecord& c : group.channels) {
    const std::string typeName = TypeLabel(c.typeGuid, types);
    // std::left stays in effect through the name, type name and interface columns, and std::right
    // is restored before the link list and the next row's index.
    out << std::setw(5) << c.index << "  " << std::left << std::setw(20) << c.name << "  " << GuidText(c.typeGuid)
        << "  " << std::setw(20) << (typeName.empty() ? "?" : typeName) << "  " << std::setw(12)
        << (c.interfaceType ? InterfaceTypeName(*c.interfaceType) : "?") << std::right << "  " << LinkList(c) << "\n";
  }
  // Per-channel details come in a second pass so the table rows stay together. For each channel
  // the table summary, then the cross-group data, then the pool lines are printed.
  for (const ChannelRecord& c : group.channels) {
    if (c.table) WriteTableSummary(out, c.index, *c.table);
    WriteCrossGroupData(out, c);
    WritePoolSummary(out, c.index, c.pools);
  }
  for (const Parameter& p : group.parameters) out << "parameter \"" << p.name << "\" of type " << GuidText(p.typeGuid) << "\n";
  for (const std::string& problem : group.problems) out << "problem: " << problem << "\n";
}

// Names and type names in dot labels are quoted strings.
std::string DotQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // A newline becomes the two characters \n, which Graphviz shows as a line break. Quotes and
    // backslashes are escaped so the label string cannot end early.
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Values at their defaults are left out, as a description leaves them out.
nlohmann::json PublicCallJson(const PublicCall& call) {
  nlohmann::json json = {{"channel", call.channelName}, {"pool", call.poolName},
                         {"file", call.fileName},       {"requested", call.requestedNr},
                         {"autoLoad", call.autoLoad},   {"dynamicAutoLoad", call.dynamicAutoLoad}};
  if (call.treeCountMode != 1) json["treeCountMode"] = call.treeCountMode;
  // The placeholder is written when its type differs from kWildcardGuid or when it has a name, and
  // then both fields go out together.
  if (call.placeholderType != kWildcardGuid || !call.placeholderName.empty())
    json["placeholder"] = {{"type", GuidText(call.placeholderType)}, {"name", call.placeholderName}};
  return json;
}

// A channel in the form varnel-build reads, with what only a reader needs
// (type and interface names, the file's own markers) beside it.
nlohmann::json ChannelJson(const ChannelRecord& c, const TypeNames& types) {
  // Each link becomes an object holding its child index, with position and target added only when
  // the record has them.
  nlohmann::json links = nlohmann::json::array();
  for (const Link& link : c.links) {
    nlohmann::json entry{{"child", link.child}};
    if (link.linkPosition) entry["position"] = *link.linkPosition;
    if (link.target) entry["target"] = *link.target;
    links.push_back(entry);
  }
  nlohmann::json channel{{"index", c.index}, {"name", c.name}, {"type", GuidText(c.typeGuid)},
                         {"links", links}, {"baseRecordOnly", c.baseRecordOnly}};
  const std::string typeName = TypeLabel(c.typeGuid, types);
  // An unknown type gets an explicit null, so every channel object has a typeName key.
  channel["typeName"] = typeName.empty() ? nlohmann::json() : nlohmann::json(typeName);
  if (c.interfaceType) {
    channel["interface"] = *c.interfaceType;
    channel["interfaceName"] = InterfaceTypeName(*c.interfaceType);
  }
  if (c.publicCall) channel["publicCall"] = PublicCallJson(*c.publicCall);
  if (c.publicInterface) channel["publicInterface"] = *c.publicInterface;
  if (c.parameter) channel["parameter"] = *c.parameter;
  if (c.script) channel["script"] = *c.script;
  if (c.window) channel["window"] = *c.window;
  // The value is widened to double before it goes into the JSON.
  if (c.value) channel["value"] = static_cast<double>(*c.value);
  if (c.table) channel["table"] = TableJson(*c.table);
  // The physics record chooses its own key name through buildtools::RecordKey.
  if (c.physics) channel[buildtools::RecordKey(*c.physics)] = buildtools::RecordJson(*c.physics);
  AddPoolJson(channel, c.pools);
  return channel;
}

}  // namespace

void WriteText(std::ostream& out, const Inspection& inspection, const TypeNames& types) {
  // The header gives the path, the detected kind, the byte count and the item count. The item
  // listing follows for every kind of file.
  out << inspection.path << ": " << KindName(inspection.kind) << ", " << inspection.stream.bytes.size() << " bytes, "
      << inspection.stream.items.size() << " items\n\n";
  WriteItems(out, inspection.stream);
  // The channel table is printed only for channel groups, so the group model is not consulted for
  // other kinds.
  if (inspection.kind == FileKind::ChannelGroup) WriteChannelTable(out, inspection.group, types);
}

void WriteDot(std::ostream& out, const Inspection& inspection, const TypeNames& types) {
  out << "digraph channels {\n  node [shape=box];\n";
  // Node ids are "c" plus the channel index, so edges can name them by index alone. The type name
  // goes on a second label line when it is known.
  for (const ChannelRecord& c : inspection.group.channels) {
    std::string label = std::to_string(c.index) + ": " + c.name;
    const std::string typeName = TypeLabel(c.typeGuid, types);
    if (!typeName.empty()) label += "\n" + typeName;
    out << "  c" << c.index << " [label=" << DotQuoted(label) << "];\n";
  }
  // A link to an index that holds no channel stays empty when loaded.
  std::set<int> present, missing;
  for (const ChannelRecord& c : inspection.group.channels) present.insert(c.index);
  // Children that name no channel are collected in a set, so each gets one dashed node however
  // many links point at it.
  for (const ChannelRecord& c : inspection.group.channels)
    for (const Link& link : c.links)
      if (!present.count(link.child)) missing.insert(link.child);
  for (int index : missing)
    out << "  c" << index << " [label=\"" << index << ": (no channel)\", style=dashed];\n";
  // Edges are written after all nodes, and a link position becomes the edge label.
  for (const ChannelRecord& c : inspection.group.channels)
    for (const Link& link : c.links) {
      out << "  c" << c.index << " -> c" << link.child;
      if (link.linkPosition) out << " [label=\"" << *link.linkPosition << "\"]";
      out << ";\n";
    }
  out << "}\n";
}

void WriteJson(std::ostream& out, const Inspection& inspection, const TypeNames& types) {
  const TagStream& stream = inspection.stream;
  nlohmann::json items = nlohmann::json::array();
  for (const TagItem& item : stream.items) {
    nlohmann::json sizes = nlohmann::json::array();
    for (const Block& block : item.blocks) sizes.push_back(block.size);
    items.push_back({{"tag", item.tag}, {"offset", item.offset}, {"lone", item.Lone()}, {"blockSizes", sizes}});
  }
  nlohmann::json doc{{"file", inspection.path}, {"kind", KindName(inspection.kind)},
                     {"size", stream.bytes.size()}, {"items", items}};
  // error is null rather than an empty string when the split finished, so a consumer can test it
  // directly.
  doc["error"] = stream.error.empty() ? nlohmann::json() : nlohmann::json(stream.error);
  if (inspection.kind == FileKind::ChannelGroup) {
    const GroupModel& group = inspection.group;
    nlohmann::json channels = nlohmann::json::array();
    for (const ChannelRecord& c : group.channels) channels.push_back(ChannelJson(c, types));
    nlohmann::json parameters = nlohmann::json::array();
    for (const Parameter& p : group.parameters) parameters.push_back({{"name", p.name}, {"type", GuidText(p.typeGuid)}});
    // The group object is a description varnel-build accepts.
    nlohmann::json g{{"channels", channels}, {"parameters", parameters}, {"holes", group.holes},
                     {"problems", group.problems}};
    // The optional group fields are written only when they were read from the file.
    if (group.slotCount) g["slotCount"] = *group.slotCount;
    if (group.startChannel) g["start"] = *group.startChannel;
    if (group.poolName) g["pool"] = *group.poolName;
    if (group.groupGuid) g["groupGuid"] = GuidText(*group.groupGuid);
    doc["group"] = g;
  }
  // Texts from the file need not be valid UTF-8; replace what is not.
  out << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace inspect
