#pragma once

#include <ode/ode.h>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/foundation/Guid.h>
#include <EngineCore/platform/EngineCoreExport.h>

#include "Tvo_ODE_BodyCollision.h"
#include "Tvo_ODE_Report.h"

// The world channel's type, also the name of its library file (".dll").
inline constexpr GUID kOdeWorldType{0x7E03A9B5, 0x42D1, 0x4C8A, {0xB6, 0xF4, 0x0D, 0x95, 0xE2, 0xC3, 0x18, 0xA7}};

// A direction or position of three 32-bit floats.
struct D3DXVECTOR3 {
  float x;
  float y;
  float z;
};

// The physics world of a project: one ODE world, one hash space and one group
// of contact joints, stepped once per engine frame (event 0). Physics
// channels link to it, register with IncreaseReference while they use it and
// build their bodies, geometries and joints through the operations below;
// what they build belongs to them. When the world channel goes, ODE destroys
// the bodies and joints of its world and the geometries of its space.
//
// The new operations follow those of Tvk_Channel in exactly this order, for
// every plug-in compiled against this class.
class VARNEL_PLUGIN_CLASS Tvo_ODE_World : public Tvk_Channel {
 public:
  Tvo_ODE_World();
  ~Tvo_ODE_World() override;

  // One frame of simulation: `fixedFrameFrequency` steps of
  // timeFrameStep / F when that is above 0; else, with `frameFrequency` N
  // above 0, steps of 1/N seconds of accumulated frame time (at most 2 s
  // worth); else one step of 0.05.
  void CallChannel() override;
  void OneTimeInitialize() override;
  void DoEvent(int event, unsigned long data) override;

  virtual dBodyID GetNewBody();
  virtual dSpaceID GetSpaceID();
  virtual dWorldID GetWorldID();
  virtual dJointGroupID GetContactGroupID();
  virtual dGeomID CreateGeomTransform();
  // Null for a length or radius that is negative or not finite, and for a
  // plane whose normal is zero or not finite.
  virtual dGeomID CreateBox(float lx, float ly, float lz, bool inSpace);
  virtual dGeomID CreateSphere(float radius, bool inSpace);  // radius 0 becomes 1
  virtual dGeomID CreatePlane(float a, float b, float c, float d);
  virtual dGeomID CreateCollisionObject(Tvo_ODE_BodyCollision* description);
  virtual void SetTimeFrameStep(float step);
  virtual void SetGravityVector(D3DXVECTOR3 gravity);
  virtual void SetFrameFrequency(int frequency);  // clamped to 0 to 200
  virtual void SetSoftERP(float erp);
  virtual float GetSoftERP();
  virtual void SetSoftCFM(float cfm);
  virtual float GetSoftCFM();
  virtual void SetWorldERP(float erp);
  virtual void SetWorldCFM(float cfm);

  // Joint operations do nothing for a null joint; getters then answer 0 and
  // leave the caller's array as it is. ODE's reports on misuse end only the
  // call.
  virtual void JointDestroy(dJointID joint);
  virtual void JointSetAMotorParam(dJointID joint, int parameter, double value);
  virtual void JointSetSliderParam(dJointID joint, int parameter, double value);
  virtual void JointSetHinge2Param(dJointID joint, int parameter, double value);
  virtual void JointSetBallAnchor(dJointID joint, double x, double y, double z);
  virtual void JointSetSliderAxis(dJointID joint, double x, double y, double z);
  virtual void JointSetHingeAxis(dJointID joint, double x, double y, double z);
  virtual void JointSetHinge2Anchor(dJointID joint, double x, double y, double z);
  virtual void dJointSetAMotorAxis(dJointID joint, int anum, int rel, double x, double y, double z);
  virtual void JointSetHinge2Axis1(dJointID joint, double x, double y, double z);
  virtual void JointSetHinge2Axis2(dJointID joint, double x, double y, double z);
  // A null body is the static environment.
  virtual void JointAttach(dJointID joint, dBodyID body1, dBodyID body2);
  virtual void JointSetHingeAnchor(dJointID joint, double x, double y, double z);
  virtual dJointID JointCreateAngularMotor(dWorldID world, dJointGroupID group);  // with one axis
  virtual dJointID JointCreateHinge2(dWorldID world, dJointGroupID group);
  virtual dJointID JointCreateSlider(dWorldID world, dJointGroupID group);
  virtual dJointID JointCreateHinge(dWorldID world, dJointGroupID group);
  // Always in this channel's own world and in no group: emptying or
  // destroying a group never removes it. Both arguments are ignored.
  virtual dJointID JointCreateBall(dWorldID world, dJointGroupID group);
  virtual void JointSetHingeParam(dJointID joint, int parameter, double value);
  // The vector getters write x, y, z into `result`.
  virtual void JointGetHingeAxis(dJointID joint, double* result);
  virtual void JointGetHingeAnchor(dJointID joint, double* result);
  virtual void JointGetBallAnchor(dJointID joint, double* result);
  virtual void JointGetSliderAxis(dJointID joint, double* result);
  virtual void JointGetHinge2Axis2(dJointID joint, double* result);
  virtual void JointGetHinge2Axis1(dJointID joint, double* result);
  virtual void JointGetHinge2Anchor(dJointID joint, double* result);
  virtual double JointGetHinge2Angle1(dJointID joint);
  virtual double JointGetHinge2Angle1Rate(dJointID joint);
  virtual double JointGetHinge2Angle2Rate(dJointID joint);

  // The world steps made by the last CallChannel, and the step size of the
  // last accumulated step or the frame time times timeFrameStep.
  virtual int GetFrameCalculateCount();
  virtual float GetFrameResolution();
  // When the last user leaves (the count reaches exactly 0), gravity, world
  // CFM, timeFrameStep, frameFrequency, the accumulated time, the soft ERP
  // and CFM and the step figures return to their defaults.
  virtual void IncreaseReference();
  virtual void DecreaseReference();
  // True while CallChannel runs.
  virtual bool GetIfColliding();
  virtual void SetIfColliding(bool colliding);
  virtual void SetFixedFrameFrequency(float frequency);  // truncated toward zero

 protected:
  // One world step of `size` seconds: collision, the step, the contact
  // joints emptied. A size that is not above 0 or not finite steps nothing.
  void StepWorld(float size);
  // The last frame's duration in 1/25 s; 1 without a frame-time channel.
  float FrameTime();
  void ReturnToDefaults();
  void SetDefaultGravityAndCFM();

  Tvk_Channel* frameTimeChannel;
  dWorldID worldId;
  dSpaceID spaceId;
  dJointGroupID contactGroupId;
  int collisionClass;
  float timeFrameStep;
  int frameFrequency;
  int fixedFrameFrequency;
  float accumulatedTime;
  float softERP;
  float softCFM;
  float frameResolution;
  int frameCalculateCount;
  Tvk_Channel* auxiliaryChannel;
  int referenceCount;
  bool colliding;
};
