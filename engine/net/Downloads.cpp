#include "engine/net/Downloads.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/HttpFetcher.h"
#include "engine/net/ImageDecoder.h"

namespace engine {

namespace {

std::string Shown(std::string_view source) {
  if (source.size() <= Downloads::kMaxShownSource) return std::string(source);
  return std::string(source.substr(0, Downloads::kMaxShownSource)) + "...";
}

}  // namespace

Downloads::Downloads(World& world) : world_(world) {
  // libcurl's global set-up is not thread safe: it happens here, on the main thread, before
  // any worker exists.
  HttpFetcher::GlobalInit();
  pending_.reserve(16);
  ready_.reserve(16);
  scratch_.reserve(16);
}

// The thread must be joined before worker_ is destroyed, since destroying a joinable std::thread
// ends the process. Callbacks still pending are never called.
Downloads::~Downloads() { StopWorker(); }

Downloads& Downloads::Of(World& world) { return world.GetOrCreateSystem<Downloads>(); }

void Downloads::Configure(Settings settings) {
  StopWorker();
  // What the old worker had not delivered ends here, told as dropped.
  for (Waiting& w : pending_) w.stop->store(true);
  {
    std::lock_guard lock(mutex_);
    for (Job& j : jobs_) {
      Finished f;
      f.id = j.id;
      f.outcome = DownloadOutcome::Dropped;
      f.reason = "the download facility was set up afresh";
      done_.push_back(std::move(f));
    }
    jobs_.clear();
  }
  for (Job& j : mainJobs_) {
    Finished f;
    f.id = j.id;
    f.outcome = DownloadOutcome::Dropped;
    f.reason = "the download facility was set up afresh";
    ready_.push_back(std::move(f));
  }
  mainJobs_.clear();
  settings_ = std::move(settings);
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: requests are served at the next frame, and web
  // addresses are refused with their reason logged.
  settings_.mode = Mode::NextFrame;
#endif
  if (settings_.mode == Mode::Worker) StartWorker();
}

void Downloads::StartWorker() {
  {
    // StopWorker leaves quit_ true; without this reset a new worker would return at once.
    std::lock_guard lock(mutex_);
    quit_ = false;
  }
  worker_ = std::thread([this] { WorkerLoop(); });
}

void Downloads::StopWorker() {
  if (!worker_.joinable()) return;
  {
    // Setting current_ ends a web transfer in progress early, so the join below does not have to
    // wait for its timeouts. Between jobs current_ is null and quit_ alone ends the loop.
    std::lock_guard lock(mutex_);
    quit_ = true;
    if (current_) current_->store(true);
  }
  wake_.notify_all();
  worker_.join();
  // Makes the next BeforeFrame look into done_, where Configure may also add the jobs that never
  // started.
  anyDone_.store(true);
}

void Downloads::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // The condition is tested before sleeping and after each wake-up, so a notification sent
      // while the worker was busy is not lost.
      wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
      // Quitting comes before the queue: jobs still in jobs_ stay there for Configure to report as
      // dropped.
      if (quit_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Published under the same lock as the pop, so StopWorker sees either a job still queued or
      // a flag it can set.
      current_ = job.stop;
    }
    Finished f = Process(job);
    {
      std::lock_guard lock(mutex_);
      current_.reset();
      done_.push_back(std::move(f));
    }
    // Set after the push, so a frame that sees the flag finds the result. If BeforeFrame collects
    // the result just before this store, the next frame only finds done_ empty.
    anyDone_.store(true, std::memory_order_release);
  }
}

// Static and fed only by the job, so it can run on either thread without touching the members.
// Fetching and decoding share one outcome: a picture over the size limits counts as Refused, one
// that cannot be decoded as Failed.
Downloads::Finished Downloads::Process(const Job& job) {
  Finished f;
  f.id = job.id;
  if (job.stop && job.stop->load()) {
    f.outcome = DownloadOutcome::Dropped;
    f.reason = "stopped before it began";
    return f;
  }
  std::vector<unsigned char> bytes;
  if (job.web) {
    f.outcome = HttpFetcher::Fetch(job.source, job.limits, job.stop.get(), bytes, f.reason);
  } else {
    f.outcome = job.folder.Read(job.assetPath, job.limits.maxBytes, bytes, f.reason) ? DownloadOutcome::Ok
                                                                                     : DownloadOutcome::Refused;
  }
  f.bytes = bytes.size();
  if (f.outcome != DownloadOutcome::Ok) return f;
  switch (ImageDecoder::Decode(bytes, job.limits.image, f.image, f.reason)) {
    case ImageDecoder::Status::Ok: break;
    case ImageDecoder::Status::TooLarge: f.outcome = DownloadOutcome::Refused; break;
    case ImageDecoder::Status::Bad: f.outcome = DownloadOutcome::Failed; break;
  }
  return f;
}

DownloadTicket Downloads::Request(Component& requester, std::string_view source, Callback onDone) {
  Waiting w;
  // Ids rise with each request; BeforeFrame sorts by them to restore the order asked.
  w.id = nextId_++;
  w.requester = Ref<Component>(&requester);
  w.object = requester.gameObject()->Id();
  w.source.assign(source);
  w.onDone = std::move(onDone);
  w.ticket = std::make_shared<DownloadTicket::State>();
  w.stop = std::make_shared<std::atomic<bool>>(false);

  Job job;
  job.id = w.id;
  job.source = w.source;
  job.limits = settings_.limits;
  job.folder = AssetFolder(settings_.assetFolder);
  job.stop = w.stop;

  std::string refusal;
  const std::string& folder = settings_.assetFolder;
  if (HttpFetcher::IsWebAddress(source)) {
    job.web = true;
    // A fetch here would block the main thread, because NextFrame jobs are processed inside
    // BeforeFrame.
    if (settings_.mode == Mode::NextFrame) refusal = "web addresses are not fetched in this run (headless)";
  } else if (!folder.empty() && source.size() > folder.size() && source.compare(0, folder.size(), folder) == 0 &&
             source[folder.size()] == '/') {
    job.assetPath.assign(source.substr(folder.size() + 1));
  } else if (HttpFetcher::HasScheme(source)) {
    refusal = "only http and https addresses are fetched";
  } else if (!source.empty() && source.front() == '/') {
    refusal = "an absolute path outside the asset folder";
  } else {
    job.assetPath.assign(source);
  }
  // Both ways of naming an asset pass this check; a reason left in refusal sends the request down
  // the refused branch below.
  if (refusal.empty() && !job.web) AssetFolder::CheckRelative(job.assetPath, refusal);

  DownloadTicket ticket(w.ticket);
  pending_.push_back(std::move(w));
  if (!refusal.empty()) {
    Finished f;
    f.id = job.id;
    f.outcome = DownloadOutcome::Refused;
    f.reason = std::move(refusal);
    // Even a refusal known now waits for BeforeFrame, so the callback never runs inside Request.
    ready_.push_back(std::move(f));
  } else if (settings_.mode == Mode::Worker && worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  } else {
    mainJobs_.push_back(std::move(job));
  }
  return ticket;
}

void Downloads::BeforeFrame(World&) {
  // Jobs asked for before this frame are served now, in the order asked; those their
  // callbacks ask for wait for the next frame.
  if (!mainJobs_.empty()) {
    std::vector<Job> jobs;
    jobs.swap(mainJobs_);
    for (const Job& j : jobs) ready_.push_back(Process(j));
  }
  // The flag spares the lock on frames where the worker has finished nothing.
  if (anyDone_.exchange(false, std::memory_order_acquire)) {
    std::lock_guard lock(mutex_);
    for (Finished& f : done_) ready_.push_back(std::move(f));
    done_.clear();
  }
  if (ready_.empty()) return;
  // In the order asked, whichever way each ended (a refusal is known at once, a file only
  // once read).
  std::sort(ready_.begin(), ready_.end(), [](const Finished& a, const Finished& b) { return a.id < b.id; });
  scratch_.clear();
  // Callbacks may call Request, which can push a refusal into ready_. Swapping first keeps the
  // loop's vector unchanged, and the new entry waits for the next frame.
  scratch_.swap(ready_);
  for (Finished& f : scratch_) Deliver(f);
  scratch_.clear();
}

void Downloads::Deliver(Finished& finished) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Waiting& w) { return w.id == finished.id; });
  if (it == pending_.end()) return;
  // Taken out of pending_ before the callback runs, because a Request made there can grow the
  // vector and invalidate the iterator.
  Waiting w = std::move(*it);
  pending_.erase(it);

  Component* requester = w.requester.get();
  if (!requester) {
    finished.outcome = DownloadOutcome::Dropped;
    finished.reason = "its requester is gone";
    finished.image = DecodedImage{};
  }
  const std::string shown = Shown(w.source);
  switch (finished.outcome) {
    case DownloadOutcome::Ok:
      Debug::Log("download of '" + shown + "': " + std::to_string(finished.image.width) + "x" +
                 std::to_string(finished.image.height) + " pixels, " + std::to_string(finished.bytes) + " bytes");
      break;
    case DownloadOutcome::Dropped: Debug::Log("download of '" + shown + "' dropped: " + finished.reason); break;
    case DownloadOutcome::Refused:
    case DownloadOutcome::Failed:
      Debug::LogError("download of '" + shown + "' " + OutcomeName(finished.outcome) + ": " + finished.reason);
      break;
  }
  // Recorded before the check for a missing requester, so dropped requests show up in Unread too.
  Remember(shown, finished.outcome, finished.reason, finished.bytes);
  if (!requester) return;

  DownloadTicket::State& state = *w.ticket;
  state.result.source = std::move(w.source);
  state.result.outcome = finished.outcome;
  state.result.reason = std::move(finished.reason);
  state.result.bytes = finished.bytes;
  state.result.image = std::move(finished.image);
  // Set before the callback, which can therefore already see its ticket as done. Callback and
  // ticket share one result, so pixels the callback moves out are gone from the ticket as well.
  state.done = true;
  if (w.onDone) world_.Guard(requester, "download", [&] { w.onDone(state.result); });
}

// Keeps the first records and counts the later ones: 300 outcomes without MarkRead leave 256
// records and an UnreadDropped of 44.
void Downloads::Remember(const std::string& source, DownloadOutcome outcome, const std::string& reason, size_t bytes) {
  if (unread_.size() >= kMaxUnreadRecords) {
    ++unreadDropped_;
    return;
  }
  unread_.push_back(Record{source, outcome, reason, bytes});
}

void Downloads::MarkRead() {
  unread_.clear();
  unreadDropped_ = 0;
}

void Downloads::OnObjectFreed(GameObject& object) {
  // The worker gives up on a transfer nobody waits for; delivery drops it either way.
  const ObjectId id = object.Id();
  for (Waiting& w : pending_)
    if (w.object == id) w.stop->store(true);
}

}  // namespace engine
