#pragma once

#include <optional>

class DataFolder;
class InstanceGuard;
class Messages;

namespace Startup {

// Refuses a second running copy, and a data folder where the lock cannot be made: tells the
// user which of the two it is and answers false.
bool ensureSingleInstance(InstanceGuard &guard, Messages &messages);

// Takes the data folder for this copy of the program: the lock first, and only then its
// databases (the stored language for the messages, the folder readied). A second copy is
// refused before it opens any file. Gives the exit code when the program must end here.
std::optional<int> takeDataFolder(InstanceGuard &guard, const DataFolder &folder,
                                  Messages &messages);

} // namespace Startup
