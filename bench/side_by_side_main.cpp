// The main of every benchmark program that has no objects to drop before the library shuts down.
#include "side_by_side.h"

int main(int argc, char** argv) { return bench::run_main(argc, argv); }
