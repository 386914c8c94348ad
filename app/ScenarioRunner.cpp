#include "app/ScenarioRunner.h"

#include "engine/platform/SdlPlatform.h"
#include "engine/ui/Canvas.h"

namespace brisko::app {

int RunHeadless(const Options& options, std::ostream& err) {
  RunSession session;
  if (int status = session.Open(options, /*windowed=*/false, err)) return status;
  // Laid out for the window a windowed run opens, so both lay the interface out alike.
  const engine::PlatformOptions window;
  engine::Canvas::screenSize = {static_cast<float>(window.width), static_cast<float>(window.height)};
  session.Start();
  while (!session.Done()) {
    session.BeginFrame();
    session.RunFrame(*session.fixedDt());
    RunSession::SkipScreenshots();
    session.EndFrame();
  }
  session.Finish();
  return 0;
}

}  // namespace brisko::app
