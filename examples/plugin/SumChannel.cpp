// A value channel whose value is the sum of the values of its children.
//
// Everything a channel type needs is here: a type GUID of its own, a base type
// (the value channel, so that scripts, other channels and the viewer read it
// like any value), a link position that says which children it takes, the
// computation, and the two exports the engine looks up.

#include <EngineCore/EngineCore.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>

namespace {

// Every channel type has its own GUID; make a new one for yours.
constexpr GUID kSumChannelType{0x5D3A8E21, 0x7B4C, 0x4F19, {0x9A, 0x62, 0x1E, 0x8D, 0x47, 0xC0, 0x35, 0xB9}};

class SumChannel : public Tvo_FloatChannel {
 public:
  // Link position 0 takes any number of value channels (requestLink -1 makes it
  // a multi-link position; the GUID names the type its children must be of).
  SumChannel() {
    ChildCreation values;
    values.channelType.guid = kValueChannelType;
    values.requestLink = -1;
    SetChildCreateType(values, 0);
  }

  // Reading the value adds up the children as they are now. GetChild
  // resolves what a link holds (a plain child, or the channel a public call
  // or a parameter stands for); an empty link counts as nothing.
  float GetFloat() override {
    float sum = 0.0f;
    for (int i = 0; i < GetChildCount(); ++i) {
      if (auto* value = static_cast<Tvo_FloatChannel*>(GetChild(i))) sum += value->GetFloat();
    }
    SetFloat(sum);
    return sum;
  }
};

}  // namespace

// GetType answers the type record (name, type, base type, versions); InitDLL
// makes one channel. Both are plain C functions the engine finds by name.
VARNEL_EXPORT_CHANNEL_TYPE(SumChannel, MakeChannelType("Sum", kSumChannelType, kValueChannelType))
