#pragma once

#include "transmissionhistory.h"

#include <QString>

// How a recorded transmission reads, the same in the archive window and on the terminal.
namespace TransmissionRecordText {

// "completed", "failed while uploading", ... in the language asked for.
QString result(const TransmissionRecord &record, bool english);
// One line: start time, archive, size, result, update type, master data.
QString summary(const TransmissionRecord &record, bool english);
// "Sent on <date> at <time> in archive <name>" for an order's last sending.
QString sentIn(const TransmissionRecord &record, bool english);

} // namespace TransmissionRecordText
