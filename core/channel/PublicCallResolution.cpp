// Resolving a public call: the public channel it names is looked for among the
// registered groups; when its group is missing the call loads it on the spot,
// queues it for the dynamic group loader, or leaves a request with the engine
// that is answered when a group offers a public channel of that name. What was
// found is remembered per instance number, so a frame that passes through a
// resolved public call never searches the engine.

#include <cstring>
#include <string>

#include "ChannelInternal.h"
#include "PublicCallInfo.h"
#include "Tvk_Channel.h"
#include "engine/DynamicGroupLoader.h"
#include "engine/EngineInterface.h"
#include "engine/EngineInterfaceExt.h"
#include "foundation/BoundedText.h"
#include "group/FilePathFind.h"
#include "group/Tvk_ChannelGroup.h"
#include "internal/ChannelAccess.h"
#include "internal/ChannelMessages.h"
#include "internal/PublicCallResolution.h"

namespace {

using public_calls::kTrackedInstances;

// The entries of the pending list only say "a request is out"; nothing reads
// what they point to.
char pendingMarker;

// Autoloads inside autoloads: group files that name each other in a long
// chain would otherwise nest loads until the stack runs out.
thread_local int autoloadDepth = 0;
constexpr int kMaxAutoloadDepth = 32;

bool Tracked(int nr) { return nr >= 0 && nr < kTrackedInstances; }

Tvk_List& ListOf(Tvk_List*& list) {
  if (!list) list = new Tvk_List;
  return *list;
}

Tvk_Channel* RememberedTarget(Tvk_Channel& call, int nr) {
  Tvk_List* targets = ChannelAccess::Targets(call);
  return targets ? static_cast<Tvk_Channel*>(targets->GetItem(nr)) : nullptr;
}

void Remember(Tvk_Channel& call, int nr, Tvk_Channel* target) { ListOf(ChannelAccess::Targets(call)).SetItem(target, nr); }

bool IsPending(Tvk_Channel& call, int nr) {
  Tvk_List* pending = ChannelAccess::Pending(call);
  return pending && pending->GetItem(nr) != nullptr;
}

// The engine keeps the request; the marker keeps the call from leaving another
// one on every later resolution.
void LeaveRequest(Tvk_Channel& call, int nr) {
  EngineInterfaceExt* ext = channel_messages::Ext(call.GetEngineInterface());
  if (ext && ext->AddChannelRequest(nr, &call)) ListOf(ChannelAccess::Pending(call)).SetItem(&pendingMarker, nr);
}

bool SameBaseType(Tvk_Channel* a, Tvk_Channel* b) { return a->GetChannelType().baseGuid == b->GetChannelType().baseGuid; }

enum class Search { kFound, kIncompatible, kMissing };

// The engine-wide search. A public channel of another base type than the
// call's would answer as something it is not.
Search SearchEngine(Tvk_Channel& call, Tvk_Channel*& found) {
  EngineInterfaceExt* ext = channel_messages::Ext(call.GetEngineInterface());
  found = ext ? ext->GetPublicChannel(ChannelAccess::CallInfo(call)) : nullptr;
  if (!found) return Search::kMissing;
  return SameBaseType(found, &call) ? Search::kFound : Search::kIncompatible;
}

bool HasText(const char* text) { return text && text[0] != '\0'; }

Tvo_DynamicGroupLoader* DynamicGroupLoader(EngineInterface* engine) {
  Tvk_Channel* loader = engine ? engine->GetUniqueChannel(kDynamicGroupLoaderType, nullptr) : nullptr;
  return static_cast<Tvo_DynamicGroupLoader*>(loader);
}

// The call's file name is relative to the file of its own group; a call
// outside any group, or in a group that was never saved, has no place to be
// relative to.
bool PrepareSourcePath(Tvk_Channel& call, FilePathFind& paths) {
  paths.SetDllInterface(call.GetDllInstance(), call.GetEngineInterface());
  Tvk_ChannelGroup* group = call.GetChannelGroup();
  if (!group) return false;
  const char* own = group->GetChannelGroupFileName();
  if (!HasText(own)) return false;
  paths.SetSourcePath(own);
  return true;
}

std::string CompletePath(FilePathFind& paths, const char* fileName) {
  const char* complete = paths.GetCompleteFilePath(fileName);
  return complete ? complete : fileName;
}

// The pool is loaded but offers no such public channel: loading the file again
// would not help, so autoload ends here.
void ReportMissingPublicChannel(Tvk_Channel& call, const PublicCallInfo& info) {
  EngineInterface* engine = call.GetEngineInterface();
  if (!engine) return;
  engine->showErrorMessage("Tvk_Channel::GetPublicChannelForPublicCall error looking for channel");
  engine->showErrorMessage(call.GetChannelName() ? call.GetChannelName() : "",
                           " : is a public channel looking for a non existing channel");
  if (Tvk_ChannelGroup* group = call.GetChannelGroup()) {
    if (HasText(group->GetPoolName())) engine->showErrorMessage("Original Poolname :", group->GetPoolName());
    if (HasText(group->GetChannelGroupFileName()))
      engine->showErrorMessage("Original Filename :", group->GetChannelGroupFileName());
  }
  engine->showErrorMessage("Target Filename :", info.fileName);
  engine->showErrorMessage("Non existing channel :", info.channelName);
  engine->showErrorMessage("Target Poolname :", info.poolName);
  engine->showErrorMessage("Target Filename :", info.fileName);
  engine->showErrorMessage("Autoload turned off");
  engine->showErrorMessage(
      "Reason for error might be that the target public channel has been renamed or deleted but the group still "
      "exists!!");
}

void ReportAutoloadFailure(Tvk_Channel& call, const PublicCallInfo& info, const std::string& complete) {
  EngineInterface* engine = call.GetEngineInterface();
  if (!engine) return;
  engine->showErrorMessage("Couldn't autoload group");
  engine->showErrorMessage(info.fileName);
  if (Tvk_ChannelGroup* group = call.GetChannelGroup())
    engine->showErrorMessage(group->GetChannelGroupFileName() ? group->GetChannelGroupFileName() : "");
  engine->showErrorMessage(complete.c_str());
}

Tvk_ChannelGroup* LoadNested(EngineInterface* engine, const std::string& complete, const char* poolName) {
  if (autoloadDepth >= kMaxAutoloadDepth) {
    engine->showErrorMessage("Tvk_Channel::GetPublicChannelForPublicCall autoloads nested too deep:", kMaxAutoloadDepth);
    return nullptr;
  }
  ++autoloadDepth;
  Tvk_ChannelGroup* group = engine->LoadChannelGroup(complete.c_str(), poolName);
  --autoloadDepth;
  return group;
}

// Loading the group on the spot. A pool that is loaded without the public
// channel, and a file that does not load, both turn autoload off for good.
Tvk_Channel* Autoload(Tvk_Channel& call) {
  PublicCallInfo& info = *ChannelAccess::CallInfo(call);
  if (IsPending(call, 0) || std::strlen(info.fileName) <= 1) return nullptr;
  FilePathFind paths;
  if (!PrepareSourcePath(call, paths)) return nullptr;
  EngineInterface* engine = call.GetEngineInterface();
  if (!engine) return nullptr;
  if (engine->GetPoolGroup(info.poolName, 0)) {
    ReportMissingPublicChannel(call, info);
    info.autoLoadGroup = 0;
    return nullptr;
  }
  if (Tvo_DynamicGroupLoader* loader = DynamicGroupLoader(engine)) loader->NotifyDirectLoad(info.poolName);

  const std::string complete = CompletePath(paths, info.fileName);
  // The record's texts are copied: the load runs other channels' code.
  char poolName[sizeof info.poolName];
  CopyText(poolName, info.poolName, sizeof poolName - 1);
  if (!LoadNested(engine, complete, poolName)) {
    ReportAutoloadFailure(call, info, complete);
    info.autoLoadGroup = 0;
    return nullptr;
  }
  Tvk_Channel* found = nullptr;
  switch (SearchEngine(call, found)) {
    case Search::kFound:
      Remember(call, 0, found);
      return found;
    case Search::kIncompatible:
      return nullptr;
    case Search::kMissing:
      LeaveRequest(call, 0);
      return nullptr;
  }
  return nullptr;
}

// Loading the group in the background: the request left before answers the
// call once the loader registered the group and it offered its public channels.
Tvk_Channel* QueueLoad(Tvk_Channel& call, int nr) {
  PublicCallInfo& info = *ChannelAccess::CallInfo(call);
  FilePathFind paths;
  if (!PrepareSourcePath(call, paths)) return nullptr;
  EngineInterface* engine = call.GetEngineInterface();
  if (!engine) return nullptr;
  if (engine->GetPoolGroup(info.poolName, nr)) {
    info.dynamicAutoLoadGroup = 0;
    engine->showErrorMessage("Error channel not found dissabeling dynamic loading");
    return nullptr;
  }
  if (Tvo_DynamicGroupLoader* loader = DynamicGroupLoader(engine)) {
    ChannelAccess::DynamicLoadRequested(call) = true;
    loader->QueueGroupLoad(CompletePath(paths, info.fileName).c_str(), info.poolName);
  }
  return nullptr;
}

// Nothing remembered: a request may be out, or the group is to be loaded.
Tvk_Channel* FindTarget(Tvk_Channel& call, int nr) {
  if (IsPending(call, nr)) return nullptr;
  Tvk_Channel* found = nullptr;
  switch (SearchEngine(call, found)) {
    case Search::kFound:
      Remember(call, nr, found);
      return found;
    case Search::kIncompatible:
      return nullptr;
    case Search::kMissing:
      break;
  }
  const PublicCallInfo& info = *ChannelAccess::CallInfo(call);
  if (!info.autoLoadGroup) LeaveRequest(call, nr);
  if (info.autoLoadGroup && nr == 0) return Autoload(call);
  if (info.dynamicAutoLoadGroup && nr == 0 && !ChannelAccess::DynamicLoadRequested(call) &&
      std::strlen(info.fileName) > 1)
    return QueueLoad(call, nr);
  return nullptr;
}

// A call into a component group starts a new pass there when the call brings
// arguments (mode 1) or always (mode 2), and makes the call the group's
// parameter channel, so the group's parameter channels answer its links.
// Links still waiting in the placeholder go to their positions first, so
// the parameter translation of an interface is in place.
void EnterTargetGroup(Tvk_Channel& call, Tvk_Channel& target) {
  Tvk_ChannelGroup* group = target.GetChannelGroup();
  if (!group) return;
  if (ChannelAccess::PlaceholderLinks(call)) channelInternal.GetChildCreateType(&call, 0);
  const bool hasLinks = call.GetChildCount() > 0;
  const std::uint8_t mode = ChannelAccess::TreeCountMode(call);
  if (mode == 2 || (mode == 1 && hasLinks)) group->IncreaseTreeCount();
  group->SetParameterChannel(hasLinks ? &call : nullptr);
}

bool PoolNamesMatch(const char* own, const char* offered) {
  return own[0] == offered[0] && TextEqualsIgnoreCase(own, offered);
}

constexpr std::size_t kPublicNameCompareChars = 79;

bool PublicNamesMatch(const char* candidate, const char* wanted) {
  return candidate && candidate[0] == wanted[0] && TextPrefixEqualsIgnoreCase(candidate, wanted, kPublicNameCompareChars);
}

}  // namespace

namespace public_calls {

Tvk_Channel* ResolvePublicChannel(Tvk_Channel* call, bool forCall) {
  if (!call || !ChannelAccess::CallInfo(*call)) return nullptr;
  const int nr = ChannelAccess::CallInfo(*call)->requestedPublicChannelNr;
  if (!Tracked(nr)) return nullptr;
  Tvk_Channel* target = RememberedTarget(*call, nr);
  if (!target) target = FindTarget(*call, nr);
  if (!target) return nullptr;
  ChannelAccess::DynamicLoadRequested(*call) = false;
  if (forCall) EnterTargetGroup(*call, *target);
  return target;
}

Tvk_Channel* CurrentPublicChannel(Tvk_Channel* call) {
  if (!call || !ChannelAccess::CallInfo(*call)) return nullptr;
  const int nr = ChannelAccess::CallInfo(*call)->requestedPublicChannelNr;
  if (!Tracked(nr)) return nullptr;
  if (Tvk_Channel* target = RememberedTarget(*call, nr)) return target;
  Tvk_Channel* found = nullptr;
  return SearchEngine(*call, found) == Search::kFound ? found : nullptr;
}

Tvk_Channel* ResolveForParent(Tvk_Channel* call, bool forCall) {
  Tvk_Channel* target = ResolvePublicChannel(call, forCall);
  if (target && target->GetChannelInterfaceType() == TVO_PUBLICCUSTOMCHANNELGET)
    return target->GetChannelFromChannel(nullptr, nullptr);
  return target;
}

}  // namespace public_calls

Tvk_Channel* ChannelInternal::GetPublicChannelForPublicCall(Tvk_Channel* channel, bool forCall) {
  return public_calls::ResolveForParent(channel, forCall);
}

// A group offers `candidate` under its pool name to the calls that wait for
// instance `nr`. The pool name must match with an identical first character;
// the channel name likewise, on at most 79 characters.
bool ChannelInternal::CheckPublicChannelRequest(Tvk_Channel* caller, Tvk_Channel* candidate, int nr,
                                                const char* poolName) {
  if (!caller || !candidate || !poolName || !Tracked(nr)) return false;
  const PublicCallInfo* info = caller->publicCallInfo_;
  if (!info || !caller->publicCallPending_) return false;
  if (RememberedTarget(*caller, nr) || !IsPending(*caller, nr)) return false;
  if (!PoolNamesMatch(info->poolName, poolName)) return false;
  if (!PublicNamesMatch(candidate->GetChannelName(), info->channelName)) return false;
  if (!SameBaseType(candidate, caller)) return false;
  Remember(*caller, nr, candidate);
  caller->publicCallPending_->SetItem(nullptr, nr);
  return true;
}
