#pragma once
// Numbered demo files: prefix + number + ".dmo".
#include <string>

namespace Kit {

// The largest number among the files prefix + "<number>.dmo" (0 when there is none). When at
// least `keep` numbers exist and `delete_oldest` is set, the file of the smallest number is
// deleted first.
int FindDemoNumber(const std::string& prefix, int keep, bool delete_oldest);

}  // namespace Kit
