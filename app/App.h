// app: the truckgame executable: command line, frame loop, console.
#pragma once

namespace app {
int Main(int argc, char** argv);
}
