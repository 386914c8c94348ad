// Recorded runs of the binary: each script under tests/golden names its flags on its
// first line, and the snapshots it writes must match the recorded ones byte for byte.
// A deliberate change of behaviour records them again:
//   BRISKO_RECORD_GOLDEN=1 ./build/default/tests/brisko_tests --gtest_filter='GoldenRun*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(BRISKO_SOURCE_DIR) / "tests" / "golden";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The flags on the script's first line, "# args: ...", with block files found beside it.
std::string ArgsOf(const fs::path& script) {
  std::ifstream in(script);
  std::string first;
  std::getline(in, first);
  const std::string marker = "# args:";
  if (first.rfind(marker, 0) != 0) return {};
  std::istringstream words(first.substr(marker.size()));
  std::string args, w;
  bool blocksNext = false;
  while (words >> w) {
    args += " " + (blocksNext ? (kGolden / w).string() : w);
    blocksNext = w == "--test-blocks";
  }
  return args;
}

std::vector<std::string> Scripts() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kGolden))
    if (e.path().extension() == ".script") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, SnapshotsMatchTheRecording) {
  const fs::path script = kGolden / (GetParam() + ".script");
  const fs::path expected = kGolden / (GetParam() + ".jsonl");
  const std::string args = ArgsOf(script);
  ASSERT_FALSE(args.empty()) << script << " does not start with '# args:'";
  const fs::path out =
      fs::temp_directory_path() / ("brisko-golden-" + std::to_string(::getpid()) + "-" + GetParam() + ".jsonl");
  const std::string cmd = std::string(BRISKO_BINARY) + " --headless --prefs :memory:" + args + " --script " +
                          script.string() + " --dump " + out.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::string got = ReadFile(out);
  fs::remove(out);
  if (std::getenv("BRISKO_RECORD_GOLDEN")) {
    std::ofstream(expected, std::ios::binary) << got;
    GTEST_SKIP() << "recorded " << expected;
  }
  ASSERT_TRUE(fs::exists(expected)) << "no recording " << expected;
  const std::string want = ReadFile(expected);
  if (got == want) return;
  // Name the first snapshot that differs, so the change can be found.
  std::istringstream g(got), w(want);
  std::string gl, wl;
  for (int line = 1;; ++line) {
    bool hg = static_cast<bool>(std::getline(g, gl)), hw = static_cast<bool>(std::getline(w, wl));
    if (!hg && !hw) break;
    if (gl != wl || hg != hw) {
      ADD_FAILURE() << GetParam() << ": snapshot " << line << " differs\n got: " << gl.substr(0, 2000)
                    << "\nwant: " << wl.substr(0, 2000);
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenRun, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
