#pragma once

namespace kestrova {

// Start-up, the main loop and exit.
int RunKestrova(int argc, char** argv);

}  // namespace kestrova
