#pragma once
// Where the player's log lines go: standard output unless another function is put in.
#include <atomic>
#include <string>

using TheoraLogFunction = void (*)(const std::string& line);

void theora_default_log(const std::string& line);
extern std::atomic<TheoraLogFunction> theora_log_function;
void theora_log(const std::string& line);
