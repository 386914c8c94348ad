// brisko: the game. Until the window exists every run is headless.
#include <iostream>

#include "app/Options.h"
#include "app/ScenarioRunner.h"

int main(int argc, char** argv) {
  brisko::app::Options options;
  std::string error;
  if (!brisko::app::ParseOptions(argc, argv, options, error)) {
    std::cerr << "brisko: " << error << "\nTry 'brisko --help'.\n";
    return 2;
  }
  if (options.help) {
    std::cout << brisko::app::UsageText();
    return 0;
  }
  if (!options.headless) {
    std::cerr << "brisko: this build has no window yet; running the game headless\n";
  }
  return brisko::app::RunHeadless(options, std::cerr);
}
