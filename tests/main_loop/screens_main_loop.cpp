// The screens as the build without threads has them (the font atlas made
// inline), for the game built to check that build on the desktop.
#undef TRUCK_THREADS
#define TRUCK_THREADS 0
#include "window/Screens.cpp"
