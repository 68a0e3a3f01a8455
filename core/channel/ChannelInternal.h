/*
 * Declares the exported operations that reach into a Tvk_Channel's private state: its child links,
 * public calls, public interface, calculation-pass counters, calling time, parameter record and
 * pools. Only the operations before the child-link group are virtual. The pool registry calls
 * AddChannelToPool and RemoveChannelFromPool after each membership change. AddPoolToChannel and
 * RemovePoolFromChannel zero the user's time stamp, so its pool channels are looked up again on
 * the next read.
 */
#pragma once

#include <cstdint>

#include "ChildLinks.h"
#include "PublicCallInfo.h"
#include "foundation/Tvk_List.h"
#include "platform/EngineCoreExport.h"

class Tvk_Channel;
class Tvk_ChannelGroup;
struct ChannelPoolInfo;
struct ParameterInfo;
struct PoolItem;

// The channel operations that are not members of Tvk_Channel. Stateless; the
// library exports exactly one instance, `channelInternal`. Every operation
// takes the channel first.
class ENGINECORE_API ChannelInternal {
 public:
  ChannelInternal() = default;
  virtual ~ChannelInternal();

  // Links the child at the first position, in order, that accepts it. For a single link, that
  // position must be free. For a run, the child goes at targetChannel, or at the run's first hole
  // when targetChannel is -1. Answers -1 for a null parent or child, or when no position accepts.
  virtual int SetChildByType(Tvk_Channel* parent, Tvk_Channel* child, int targetChannel);
  // Empties the node's slot. A position node stays in the list; any other node is deleted and
  // removed. Offsets are recomputed either way.
  virtual void RemoveChildPosition(Tvk_Channel* channel, int index);
  virtual void RemoveChild(Tvk_Channel* parent, Tvk_Channel* child);
  virtual void RecalculateNodeOffsets(Tvk_Channel* channel);
  virtual void SortChilderen(Tvk_Channel* channel);
  virtual int GetChildCreationCount(Tvk_Channel* channel);
  virtual int GetChildLinkPosition(Tvk_Channel* channel, int index);
  // Completes the waiting link request that matches childIndexNr and targetChannel, linking at
  // linkPosition or, for -1, without a position. The request list is freed once it is empty.
  // Answers whether a request matched.
  virtual bool CheckChannelRequest(Tvk_Channel* channel, int childIndexNr, int targetChannel, Tvk_Channel* child,
                                   int linkPosition);
  virtual void SetChannelIDIndexNr(Tvk_Channel* channel, int indexNr);
  virtual void SetChannelGroup(Tvk_Channel* channel, Tvk_ChannelGroup* group);
  virtual bool GetIfExternalChild(Tvk_Channel* channel, int index);
  virtual bool SetPublicCallInfo(Tvk_Channel* channel, PublicCallInfo info);
  virtual PublicCallInfo GetPublicCallInfo(Tvk_Channel* channel);
  virtual void SetAutoLoadGroup(Tvk_Channel* channel, bool on);
  virtual void SetDynamicAutoLoadGroup(Tvk_Channel* channel, bool on);
  virtual bool GetAutoLoadGroup(Tvk_Channel* channel);
  virtual bool GetDynamicAutoLoadGroup(Tvk_Channel* channel);
  virtual void CheckPublicChannelInstanceRemoval(Tvk_Channel* caller, Tvk_Channel* removed, int nr);
  virtual bool CheckPublicChannelRequest(Tvk_Channel* caller, Tvk_Channel* candidate, int nr, const char* poolName);
  virtual void SetRequestedPublicChannelNr(Tvk_Channel* channel, int nr);
  virtual void DoPublicChannelNameCheck(Tvk_Channel* channel);
  virtual ParameterInfo* GetParameterInfo(Tvk_Channel* channel);
  virtual void SetParameterInfo(Tvk_Channel* channel, int parameterNr);
  virtual void SetParameterInfo(Tvk_Channel* channel, ParameterInfo info);
  virtual int GetChannelGetChildTime(Tvk_Channel* channel);
  // Records the tick count only for a channel whose group has an index other than -1.
  virtual void UpdateCallingTime(Tvk_Channel* channel);
  virtual bool GetIgnoreTreeCount(Tvk_Channel* channel);
  virtual void SetIgnoreTreeCount(Tvk_Channel* channel, bool ignore);
  virtual void GetChannelDepenency(Tvk_Channel* channel, Tvk_List* dependencies);
  virtual void ReleaseChilderen(Tvk_Channel* channel);

  // Child links.
  ChildInfo* GetChildInfo(Tvk_Channel* channel, int index);
  Tvk_Channel* GetInternalChild(Tvk_Channel* channel, int index);
  ChildCreation* GetChildCreateType(Tvk_Channel* channel, int linkPosition);

  // Public calls.
  Tvk_Channel* GetPublicChannelForPublicCall(Tvk_Channel* channel, bool forCall);

  // Public interfaces.
  void ReCreateChildInterface(Tvk_Channel* channel);
  void CreatePublicInterface(Tvk_Channel* channel);
  void AddInterfaceItem(Tvk_Channel* channel, int parameterNr);
  void RemoveInterfaceItem(Tvk_Channel* channel, int index);
  void SwapInterfaceItems(Tvk_Channel* channel, int first, int second);
  bool GetIfUsePublicInterface(Tvk_Channel* channel);
  int GetPublicInterfaceCount(Tvk_Channel* channel);
  int GetPublicInterfaceItemNr(Tvk_Channel* channel, int index);
  int TranslateGroupInterfaceNr(Tvk_Channel* channel, int parameterNr);

  // Calculation passes.
  void SetTreeCountMode(Tvk_Channel* channel, std::uint8_t mode);
  std::uint8_t GetTreeCountMode(Tvk_Channel* channel);
  std::uint8_t GetTreeRecalculateCount(Tvk_Channel* channel);

  // Pools.
  void AddChannelToPool(Tvk_Channel* channel, const char* path);
  void RemoveChannelFromPool(Tvk_Channel* channel, const char* path);
  void AddPoolToChannel(Tvk_Channel* channel, const char* path);
  void RemovePoolFromChannel(Tvk_Channel* channel, const char* path);
  ChannelPoolInfo* GetChannelPoolInfo(Tvk_Channel* channel);
  void AddChannelsFromPoolToPoolInfo(Tvk_Channel* channel, PoolItem* pool);
  // Clears the items and refills them from each named pool that still exists. Leaves them empty
  // when the engine has no registry.
  void RecalculateChannelPoolInfo(Tvk_Channel* channel);
};

ENGINECORE_API extern ChannelInternal channelInternal;
