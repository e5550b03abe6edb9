#pragma once

class InstanceGuard;
class Messages;

namespace Startup {

// Refuses a second running copy: tells the user and answers false.
bool ensureSingleInstance(InstanceGuard &guard, Messages &messages);

} // namespace Startup
