#pragma once
// The records a demo's record stream holds, read as a replay that keeps its place reads them
// (fillers included). A replay that skips a record its consumer did not ask for reads that
// record's payload as further records; its own count then runs past this one.
#include "kit/util/buffer.h"

namespace Kit {

// Counts from the first bit; a payload that runs past the data ends the count at the records
// before it.
int CountDemoRecords(const Buffer& demo);

}  // namespace Kit
