// Runs the game headless from the command line: fixed frame time, a seed, a script of
// timed input and host messages, and JSON snapshots of the state.
#pragma once

#include <iosfwd>

#include "app/Options.h"
#include "app/RunSession.h"

namespace brisko::app {

// Returns the process exit status: 0 on a completed run, non-zero when the run could not
// start (bad script, no such scene, unwritable dump file); the reason goes to `err`.
int RunHeadless(const Options& options, std::ostream& err);

}  // namespace brisko::app
