#pragma once

class InstanceGuard;
class Messages;

namespace Startup {

// Refuses a second running copy, and a data folder where the lock cannot be made: tells the
// user which of the two it is and answers false.
bool ensureSingleInstance(InstanceGuard &guard, Messages &messages);

} // namespace Startup
