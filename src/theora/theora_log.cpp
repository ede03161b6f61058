/*
 * Sends log lines through an atomically replaceable function pointer, which prints to standard
 * output by default.
 */
#include "theora/theora_log.h"

#include <cstdio>

void theora_default_log(const std::string& line) { std::printf("%s\n", line.c_str()); }

std::atomic<TheoraLogFunction> theora_log_function{&theora_default_log};

void theora_log(const std::string& line) { theora_log_function.load()(line); }
