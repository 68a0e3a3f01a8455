#pragma once

// What the world plug-in does once per process for all its worlds: ODE is
// initialised, its reports are turned into Tvo_ODE_Report or discarded, and
// the geometry class of collision objects is registered (ODE allows only four
// such classes in a process, so every world shares this one). The library
// stays loaded once loaded, so none of this is ever done twice.
namespace ode_world {

// Answers the collision-object class number, doing the above on the first call.
int StartOdeForProcess();

}  // namespace ode_world
