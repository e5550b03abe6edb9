#pragma once

#include "instanceguard.h"

#include <QString>
#include <memory>

// Takes the data folder's lock for a job started from the command line, for as long as the
// returned guard lives. When the window or another job holds the folder, or the lock file
// cannot be made, says why in one line on standard error and answers null: the job must not
// touch the folder.
std::unique_ptr<InstanceGuard> lockForCommand(const QString &dataFolder);
