// The sound output as the build without threads has it, for the program that
// checks that build on the desktop; its objects take the place of the window
// library's own.
#undef TRUCK_THREADS
#define TRUCK_THREADS 0
#include "window/audio/AudioOut.cpp"
