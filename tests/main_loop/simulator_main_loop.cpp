// The simulated networks as the build without threads has them, compiled into
// the programs that check that build on the desktop. Its objects define every
// symbol of the adsdk library's own simulator, so the linker never takes that
// one from the archive.
#undef TRUCK_THREADS
#define TRUCK_THREADS 0
#include "adsdk/simulator.cpp"
