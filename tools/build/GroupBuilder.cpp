/*
 * Builds an engine channel group from a checked GroupDescription and saves it. Build first creates
 * every channel, resolving its type and applying its own data in CreateChannel. It then links
 * children, fills tables, adds group parameters, sets the start channel and saves, so links and
 * table cells can name channels at any place. A type that cannot be resolved, or any refusal from
 * the engine, throws DescriptionError naming the description and the place, and the save is then
 * not reached.
 */
#include "GroupBuilder.h"

#include <variant>
#include <vector>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_Lua.h>
#include <EngineCore/plugins/Tvo_PhysicsRecordChannel.h>

#include "PhysicsRecordJson.h"
#include "TableBuilder.h"
#include "ToolSupport.h"

namespace buildtools {
namespace {

class Builder {
 public:
  Builder(EngineInterface* engine, const std::string& descriptionName)
      : engine_(engine), descriptionName_(descriptionName) {}

  [[noreturn]] void Fail(const std::string& place, const std::string& what) const {
    throw DescriptionError(descriptionName_ + ": " + place + ": " + what);
  }

  // A type may be a GUID text or a type name of the installation. Fail never returns, so no return
  // is needed after it.
  GUID ResolveType(const std::string& type, const std::string& place) const {
    if (auto guid = toolsupport::ResolveChannelType(engine_, type)) return *guid;
    Fail(place, "unknown channel type \"" + type + "\" (expected a type GUID or a type name of the installation)");
  }

  // Expects a description from ParseDescription. Then start is a valid place, and every link child
  // and table cell names one of the created channels.
  void Build(const GroupDescription& description, const std::string& fileName) {
    Tvk_ChannelGroup* group =
        engine_->CreateNewGroup(description.pool.empty() ? "Group" : description.pool.c_str(), false, -1);
    if (!group) Fail("top level", "the engine could not create a group");
    // channels and types are filled in step, so channels[i] and types[i] both belong to
    // description.channels[i].
    std::vector<Tvk_Channel*> channels;
    std::vector<GUID> types;
    for (std::size_t i = 0; i < description.channels.size(); ++i) {
      const std::string place = "channels[" + std::to_string(i) + "]";
      const ChannelDescription& c = description.channels[i];
      types.push_back(ResolveType(c.type, place));
      channels.push_back(CreateChannel(c, types.back(), group, place));
    }
    // Linking runs only after all channels exist, since a link may name a channel later in the
    // array.
    for (std::size_t i = 0; i < description.channels.size(); ++i) Link(description.channels[i], channels, i);
    for (std::size_t i = 0; i < description.channels.size(); ++i) {
      const ChannelDescription& c = description.channels[i];
      // Tables are filled after linking and take the whole channel vector, because channel cells
      // point to channels by place.
      if (c.table) FillTable(engine_, channels[i], *c.table, channels, descriptionName_, "channels[" + std::to_string(i) + "].table");
    }
    for (std::size_t i = 0; i < description.parameters.size(); ++i) AddParameter(description.parameters[i], group, i);
    // The start is stored as the channel's ID index number, not as its place in the description.
    group->SetStartChannel(channels[static_cast<std::size_t>(description.start)]->GetChannelIDIndexNr());
    if (!group->SaveChannelGroup(fileName.c_str())) Fail("output", "the group could not be saved to " + fileName);
  }

 private:
  // Members that belong to one type are checked against the resolved GUID before the engine
  // creates the channel, so no channel is made for such a mismatch.
  Tvk_Channel* CreateChannel(const ChannelDescription& c, const GUID& type, Tvk_ChannelGroup* group,
                             const std::string& place) const {
    const bool isLua = type == kLuaScriptType, isValue = type == kValueChannelType;
    if ((c.script || c.window) && !isLua) Fail(place, "\"script\" and \"window\" belong to Lua channels only");
    if (c.value && !isValue) Fail(place, "\"value\" belongs to value channels only");
    Tvk_Channel* channel = engine_->InitChannelFromType(type, group, true);
    if (!channel) Fail(place, "the engine could not create a channel of type " + GuidText(type));
    if (!c.name.empty()) channel->SetChannelName(c.name.c_str());
    channel->SetChannelInterfaceType(c.interfaceType);
    if (c.publicCall) SetPublicCall(channel, *c.publicCall, place);
    SetInterfaceData(channel, c);
    if (isLua) {
      auto* lua = static_cast<Tvo_Lua*>(channel);
      if (c.window) lua->SetWindowSize({(*c.window)[0], (*c.window)[1], (*c.window)[2], (*c.window)[3]});
      // A script the Lua channel refuses fails the build with the channel's error text, or with
      // none when GetError gives null.
      if (c.script && !lua->SetScript(c.script->c_str()))
        Fail(place, std::string("the script does not run: ") + (lua->GetError() ? lua->GetError() : ""));
    }
    if (isValue && c.value) static_cast<Tvo_FloatChannel*>(channel)->SetFloat(*c.value);
    if (c.record) SetPhysicsRecord(channel, type, c, place);
    ApplyPools(engine_, channel, c.pools, descriptionName_, place);
    return channel;
  }

  // The record is checked the way the channel checks it before it joins the
  // simulation, so a description the simulation would leave out is refused.
  void SetPhysicsRecord(Tvk_Channel* channel, const GUID& type, const ChannelDescription& c,
                        const std::string& place) const {
    // PhysicsRecordOf gives a record of the kind the channel type uses, or nothing for other
    // types. The description's key must match that kind before the JSON is read into the record.
    std::optional<PhysicsRecord> record = PhysicsRecordOf(type);
    if (!record) Fail(place, "\"" + c.recordKey + "\" belongs to physics channels only");
    const std::string key = RecordKey(*record);
    if (c.recordKey != key) Fail(place, "this channel's record is \"" + key + "\", not \"" + c.recordKey + "\"");
    const std::string recordPlace = place + "." + key;
    if (auto fault = ReadRecord(*c.record, *record)) Fail(recordPlace, *fault);
    if (const char* problem = RecordProblem(*record))
      Fail(recordPlace, std::string(problem) + ", so the simulation would leave the channel out");
    // The type the variant holds selects the matching Tvo_PhysicsRecordChannel instantiation for
    // the cast.
    std::visit(
        [&](const auto& r) {
          using Record = std::decay_t<decltype(r)>;
          static_cast<Tvo_PhysicsRecordChannel<Record>*>(channel)->SetRecord(r);
        },
        *record);
  }

  void SetPublicCall(Tvk_Channel* channel, const PublicCallDescription& call, const std::string& place) const {
    // Starts from the channel's current info, so fields the description does not set keep their
    // values.
    PublicCallInfo info = channelInternal.GetPublicCallInfo(channel);
    // Copies at most the field size less one, the same bound the parser checked, which leaves room
    // for the terminator.
    CopyText(info.channelName, call.channel.c_str(), sizeof info.channelName - 1);
    CopyText(info.poolName, call.pool.c_str(), sizeof info.poolName - 1);
    CopyText(info.fileName, call.file.c_str(), sizeof info.fileName - 1);
    info.requestedPublicChannelNr = call.requested;
    info.autoLoadGroup = call.autoLoad ? 1 : 0;
    info.dynamicAutoLoadGroup = call.dynamicAutoLoad;
    if (call.placeholder) {
      // An empty placeholder type keeps the channelType already in the info.
      if (!call.placeholder->type.empty())
        info.childCreation.channelType.guid = ResolveType(call.placeholder->type, place + ".publicCall.placeholder");
      CopyText(info.childCreation.childName, call.placeholder->name.c_str(), kChildNameMaxChars);
    }
    if (!channelInternal.SetPublicCallInfo(channel, info)) Fail(place, "the channel took no public-call data");
    // treeCountMode was limited to 0..255 when parsed, so the cast to a byte keeps its value.
    channelInternal.SetTreeCountMode(channel, static_cast<std::uint8_t>(call.treeCountMode));
  }

  // A public channel's interface belongs to the group it is made in: it is
  // stamped with this group, whatever group the description came from.
  void SetInterfaceData(Tvk_Channel* channel, const ChannelDescription& c) const {
    if (c.publicInterface) {
      // Items are added in their listed order after the interface is created.
      channelInternal.CreatePublicInterface(channel);
      for (int item : *c.publicInterface) channelInternal.AddInterfaceItem(channel, item);
    }
    if (c.parameter) channelInternal.SetParameterInfo(channel, *c.parameter);
  }

  void Link(const ChannelDescription& c, const std::vector<Tvk_Channel*>& channels, std::size_t index) const {
    for (std::size_t l = 0; l < c.links.size(); ++l) {
      const LinkDescription& link = c.links[l];
      // SetChild returns -1 when the child is refused. A position of -1 asks for the first
      // position that accepts the child.
      if (channels[index]->SetChild(channels[static_cast<std::size_t>(link.child)], link.target, link.position) == -1)
        Fail("channels[" + std::to_string(index) + "].links[" + std::to_string(l) + "]",
             "the channel refused child " + std::to_string(link.child) + " at position " +
                 std::to_string(link.position));
    }
  }

  void AddParameter(const ParameterDescription& p, Tvk_ChannelGroup* group, std::size_t index) const {
    const std::string place = "parameters[" + std::to_string(index) + "]";
    auto guid = toolsupport::ParseGuid(p.type);
    // Unlike channel types, a parameter type must be a GUID text; type names are not resolved
    // here.
    if (!guid) Fail(place, "\"type\" must be a GUID text, got \"" + p.type + "\"");
    ParameterInterfaceInfo info{};
    CopyText(info.name, p.name.c_str(), kParameterNameMaxChars);
    info.typeGuid = *guid;
    group->AddParameterInfo(info);
  }

  EngineInterface* engine_;
  // Held by reference, so the name given to BuildGroup must live until Build returns; the
  // temporary Builder in BuildGroup ensures this.
  const std::string& descriptionName_;
};

}  // namespace

void BuildGroup(EngineInterface* engine, const GroupDescription& description, const std::string& descriptionName,
                const std::string& fileName) {
  Builder(engine, descriptionName).Build(description, fileName);
}

}  // namespace buildtools
