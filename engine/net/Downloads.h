// The world's download facility: a component asks for a picture by web address or by a
// path in the app's asset folder, and gets, in frame step 1 of a later frame on the main
// thread, either the decoded pixels or a refusal that has been logged with its reason. A
// request whose requester is destroyed first is dropped: no callback reaches a dead object.
//
// Two modes. Worker: fetching and decoding run on one worker thread (web addresses through
// libcurl), so the frame never waits on the network. NextFrame: nothing runs off the main
// thread; asset-folder requests are read and decoded at the start of the next frame and
// web addresses are refused, so a headless scenario run stays reproducible frame for frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/net/AssetFolder.h"
#include "engine/net/DownloadLimits.h"
#include "engine/net/DownloadResult.h"
#include "engine/net/DownloadTicket.h"

namespace engine {

class Component;

class Downloads final : public WorldSystem {
 public:
  enum class Mode : unsigned char { Worker, NextFrame };
  struct Settings {
    Mode mode = Mode::NextFrame;
    std::string assetFolder;  // the streaming-assets folder; empty: asset requests are refused
    DownloadLimits limits;
  };
  // The outcome of one request, kept for the scenario runner's snapshot.
  struct Record {
    std::string source;
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::string reason;
    size_t bytes = 0;
  };
  // A source longer than this is cut in log lines and records (it stays whole for the fetch).
  static constexpr size_t kMaxShownSource = 300;
  static constexpr size_t kMaxUnreadRecords = 256;

  // Called with the result on the main thread, only while the requester lives. It may move
  // the pixels out of the result.
  using Callback = std::function<void(DownloadResult&)>;

  explicit Downloads(World& world);
  ~Downloads() override;
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // The world's facility, made on first use (NextFrame mode, no asset folder).
  static Downloads& Of(World& world);

  // Stops the worker (dropping what it had not finished) and starts afresh with these.
  void Configure(Settings settings);
  const Settings& settings() const { return settings_; }
  // What callers put in front of an asset's name ("folder + '/' + name").
  const std::string& StreamingAssetsPath() const { return settings_.assetFolder; }

  // Asks for `source`: an http or https address, a path under StreamingAssetsPath(), or a
  // path relative to the asset folder. Anything else is refused (logged and delivered as
  // refused). Nothing is delivered before the next frame.
  DownloadTicket Request(Component& requester, std::string_view source, Callback onDone = {});

  // Requests not yet delivered.
  size_t Pending() const { return pending_.size(); }

  // Outcomes delivered since MarkRead (at most kMaxUnreadRecords; the rest are counted).
  const std::vector<Record>& Unread() const { return unread_; }
  size_t UnreadDropped() const { return unreadDropped_; }
  void MarkRead();

  void BeforeFrame(World& world) override;
  void OnObjectFreed(GameObject& object) override;

 private:
  struct Job {
    uint64_t id = 0;
    std::string source;
    bool web = false;
    std::string assetPath;  // relative to the asset folder
    AssetFolder folder;
    DownloadLimits limits;
    std::shared_ptr<std::atomic<bool>> stop;
  };
  struct Finished {
    uint64_t id = 0;
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::string reason;
    size_t bytes = 0;
    DecodedImage image;
  };
  struct Waiting {
    uint64_t id = 0;
    Ref<Component> requester;
    ObjectId object;
    std::string source;
    Callback onDone;
    std::shared_ptr<DownloadTicket::State> ticket;
    std::shared_ptr<std::atomic<bool>> stop;
  };

  static Finished Process(const Job& job);
  void StartWorker();
  void StopWorker();
  void WorkerLoop();
  void Deliver(Finished& finished);
  void Remember(const std::string& source, DownloadOutcome outcome, const std::string& reason, size_t bytes);

  World& world_;
  Settings settings_;
  uint64_t nextId_ = 1;
  std::vector<Waiting> pending_;
  // Outcomes known on the main thread (refusals at request time, NextFrame results).
  std::vector<Finished> ready_;
  std::vector<Job> mainJobs_;
  std::vector<Finished> scratch_;
  std::vector<Record> unread_;
  size_t unreadDropped_ = 0;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Finished> done_;
  std::shared_ptr<std::atomic<bool>> current_;
  bool quit_ = false;
  std::atomic<bool> anyDone_{false};
  std::thread worker_;
};

}  // namespace engine
