# The public API of the engine core: the headers hosts and plug-ins compile
# against, and nothing else. They are installed under include/EngineCore/ in
# their layer folders; inside the build tree the same view is made of links in
# <build>/include/EngineCore, so in-tree plug-ins, tools and tests see exactly
# what an outside author sees.
set(VARNEL_PUBLIC_HEADERS
  EngineCore.h
  platform/EngineCoreExport.h
  platform/MessageBoxes.h
  platform/PlatformTypes.h
  foundation/BoundedText.h
  foundation/ChannelType.h
  foundation/Diagnostics.h
  foundation/DllInterface.h
  foundation/Guid.h
  foundation/Progress.h
  foundation/Tvk_List.h
  foundation/Tvk_String.h
  channel/ChannelDependency.h
  channel/ChannelHandles.h
  channel/ChannelInternal.h
  channel/ChannelPoolManagement.h
  channel/ChannelPools.h
  channel/ChildLinks.h
  channel/PublicCallInfo.h
  channel/Tvk_Channel.h
  group/FileChannels.h
  group/FilePathFind.h
  group/TvkFile.h
  group/Tvk_ChannelGroup.h
  engine/ChannelList.h
  engine/ChannelRunScope.h
  engine/DirectoryChannel.h
  engine/DynamicGroupLoader.h
  engine/EngineControl.h
  engine/EngineFiles.h
  engine/EngineInterface.h
  engine/EngineInterfaceExt.h
  engine/EngineListener.h
  engine/ErrorLogOutPut.h
  engine/FileDialogChannel.h
  engine/PluginExports.h
  engine/ProjectPackageLoader.h
  engine/ShowDebug.h
  engine/TranslationChannel.h
  engine/Tvk_Tread.h
  engine/WindowMessage.h
)

set(VARNEL_PUBLIC_INCLUDE_DIR "${CMAKE_BINARY_DIR}/include")
foreach(header ${VARNEL_PUBLIC_HEADERS})
  get_filename_component(folder "${header}" DIRECTORY)
  file(MAKE_DIRECTORY "${VARNEL_PUBLIC_INCLUDE_DIR}/EngineCore/${folder}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${header}" "${VARNEL_PUBLIC_INCLUDE_DIR}/EngineCore/${header}" SYMBOLIC)
  install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/EngineCore/${folder}")
endforeach()

# Public headers name one another as "layer/Name.h", hence the second folder.
target_include_directories(EngineCore INTERFACE
  $<BUILD_INTERFACE:${VARNEL_PUBLIC_INCLUDE_DIR}>
  $<BUILD_INTERFACE:${VARNEL_PUBLIC_INCLUDE_DIR}/EngineCore>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/EngineCore>)
