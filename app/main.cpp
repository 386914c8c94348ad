// brisko: the game in a window, or headless with --headless.
#include <iostream>

#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/WindowedRunner.h"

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
  // No quiet fallback to headless when the window fails: a run that was meant to be seen
  // must say that it cannot be.
  if (options.headless) return brisko::app::RunHeadless(options, std::cerr);
  return brisko::app::RunWindowed(options, std::cerr);
}
