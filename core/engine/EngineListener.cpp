/*
 * A listener joins the engine in globalEngine when built and leaves that same stored engine when
 * destroyed.
 */
#include "EngineListener.h"

#include "EngineInterface.h"
#include "foundation/DllInterface.h"

EngineListener::EngineListener() : engine_(globalEngine) {
  if (engine_) engine_->AddListener(this);
}

EngineListener::~EngineListener() {
  if (engine_) engine_->RemoveListener(this);
}

void EngineListener::OnAboutToReleaseChannel(Tvk_Channel*) {}
