/*
 * Plays one whole run without a window, stepping a RunSession frame by frame until it is done, and
 * returns its exit status.
 */
#include "app/ScenarioRunner.h"

namespace brisko::app {

int RunHeadless(const Options& options, std::ostream& err) {
  RunSession session;
  if (int status = session.Open(options, /*windowed=*/false, err)) return status;
  session.Start();
  while (!session.Done()) {
    session.BeginFrame();
    session.RunFrame(*session.fixedDt());
    RunSession::SkipScreenshots();
    session.EndFrame();
  }
  return session.Finish(err);
}

}  // namespace brisko::app
