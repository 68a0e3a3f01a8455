// A ball that rests on a floor of its own shape, written against nothing but
// the installed engine and world headers: a body and a sphere from the world
// linked at position 0, and a collision object whose description computes
// the floor y = 0 against spheres. Its name reports what it saw.

#include <EngineCore/EngineCore.h>
#include <EngineCore/plugins/Tvo_ODE_World.h>

#include <cstdio>

namespace {

// 5A1C7E02-93B4-4D6F-8A20-C1E3F5B7D924
constexpr GUID kOutsideBallType{0x5A1C7E02, 0x93B4, 0x4D6F, {0x8A, 0x20, 0xC1, 0xE3, 0xF5, 0xB7, 0xD9, 0x24}};
constexpr int kFrameEvent = 0;
constexpr float kRadius = 0.5f;

class Floor : public Tvo_ODE_BodyCollision {
 public:
  int CollideWithSphere(dGeomID sphere, int flags, dContactGeom* contacts, int stride) override {
    const dReal* p = dGeomGetPosition(sphere);
    const dReal depth = dGeomSphereGetRadius(sphere) - p[1];
    if (depth <= 0 || (flags & 0xffff) < 1) return 0;
    dContactGeom& contact = contacts[0];
    contact = dContactGeom{};
    contact.pos[0] = p[0];
    contact.pos[2] = p[2];
    contact.normal[1] = -1;  // moving the floor down parts the two
    contact.depth = depth;
    contact.g1 = self;
    contact.g2 = sphere;
    return 1;
  }
  dGeomID self = nullptr;
};

class OutsideBall : public Tvk_Channel, public Tvo_ODE_CollisionOwner {
 public:
  OutsideBall() : worldHandle_(engine_) {
    SetChildCreationCount(1);
    ChildCreation world;
    world.channelType.guid = kOdeWorldType;
    world.requestLink = 0;
    CopyText(world.childName, "World", kChildNameMaxChars);
    SetChildCreateType(world, 0);
    ball_.friction = 1;
    ball_.owner = this;
    floor_.friction = 1;
  }

  // Bodies and geometries go with the world; the registration only while
  // the world is there.
  ~OutsideBall() override {
    if (engine_) engine_->RemoveChannelFromEvent(this, kFrameEvent);
    if (world_ && worldHandle_.GetInternalChannel() == world_) world_->DecreaseReference();
  }

  void OneTimeInitialize() override { engine_->AddChannelToEvent(this, kFrameEvent); }

  void DoEvent(int event, unsigned long) override {
    if (event != kFrameEvent) return;
    if (!body_) Build();
    char name[120];
    std::snprintf(name, sizeof name, "contacts %d height %.4f refused %d", contacts_,
                  body_ ? dBodyGetPosition(body_)[1] : -1.0, refused_);
    SetChannelName(name);
  }

  void ReportContactDepth(float) override { ++contacts_; }

 private:
  void Build() {
    Tvk_Channel* linked = GetChildFromLinkPosition(0, 0);
    if (!linked || linked->GetChannelType().guid != kOdeWorldType) return;
    world_ = static_cast<Tvo_ODE_World*>(linked);
    worldHandle_.SetChannel(world_);
    world_->IncreaseReference();
    world_->SetSoftERP(0.5f);  // firmer contacts than the world's defaults
    world_->SetSoftCFM(0.00001f);
    body_ = world_->GetNewBody();
    dMass mass;
    dMassSetSphereTotal(&mass, 1, kRadius);
    dBodySetMass(body_, &mass);
    dBodySetPosition(body_, 0, 2, 0);
    dGeomID sphere = world_->CreateSphere(kRadius, true);
    dGeomSetBody(sphere, body_);
    dGeomSetData(sphere, &ball_);
    floor_.self = world_->CreateCollisionObject(&floor_);
    dGeomSetData(floor_.self, &floor_);
    // ODE would end the process for a mass of 0; the report ends the call.
    dMass none;
    dMassSetZero(&none);
    if (!OdeGuarded([&] { dBodySetMass(body_, &none); })) ++refused_;
  }

  SmartChannel worldHandle_;
  Tvo_ODE_World* world_ = nullptr;
  dBodyID body_ = nullptr;
  Tvo_ODE_BodyCollision ball_;
  Floor floor_;
  int contacts_ = 0;
  int refused_ = 0;
};

ChannelType MakeRecord() {
  ChannelType record;
  CopyText(record.name, "Outside Ball", sizeof(record.name) - 1);
  record.guid = kOutsideBallType;
  record.baseGuid = kOutsideBallType;
  return record;
}

ChannelType record = MakeRecord();

}  // namespace

VARNEL_PLUGIN_C_API ChannelType* GetType() { return &record; }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() { return new OutsideBall(); }
