#pragma once

#include <QString>

// A failed database operation: what went wrong, in words a log or a message box can show.
struct DbError {
    QString message;
};
