#pragma once

#include <QString>

// The work folders the program's jobs make inside the data folder (a consistent copy of the
// orders before packing, a cabinet read back or unpacked before a swap). A job removes its
// own when it ends; a killed one cannot, and each holds a full copy of the orders.
namespace WorkLeftovers {

// Removes every such folder in dataFolder. Only the holder of the folder's lock may call
// it: a running job's folder looks the same as a dead one's.
void remove(const QString &dataFolder);

} // namespace WorkLeftovers
