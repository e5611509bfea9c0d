/*
 * Fetches a JSON object of settings over HTTP on one worker thread and answers typed lookups from
 * it. Fetch queues either a ready-made result (cache hit, no address, throttled) or a request that
 * WorkerLoop takes and Download performs; both kinds end up in finished_. Pump passes them to
 * Deliver, which stores an answer in fetched_, and Activate moves that into active_, where the
 * typed getters look before falling back to defaults_. One mutex guards this shared state; def_ is
 * not written after construction, so the worker reads it without the lock.
 */
#include "sdk/remote_config/http_remote_values.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "sdk/remote_config/remote_answer.h"

namespace sdk {
namespace {

constexpr std::string_view kLogModule = "remote";

struct CurlDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// What the transfer callbacks see; the body stops growing at the cap so a huge answer cannot eat memory.
struct Transfer {
  std::string body;
  std::size_t maxBodyBytes = 0;
  bool tooLong = false;
  const std::stop_token* stop = nullptr;
};

// Called by curl for each piece of the body. With a cap of 262144 and 262000 bytes held, a piece
// of 144 still fits, while one of 145 sets tooLong and ends the transfer.
std::size_t AppendBody(char* bytes, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (transfer.body.size() + length > transfer.maxBodyBytes) {
    transfer.tooLong = true;
    return 0;  // aborts the transfer with a write error
  }
  transfer.body.append(bytes, length);
  return length;
}

// Curl calls this during the transfer, and a non-zero return aborts it, so a stop request need not
// wait for the timeout.
int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  return transfer.stop->stop_requested() ? 1 : 0;
}

// Only `text` is lowered, so `word` must already be lower case. The cast matters because tolower
// is undefined for negative char values.
[[nodiscard]] bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  return std::equal(text.begin(), text.end(), word.begin(), word.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

HttpRemoteValues::HttpRemoteValues(HttpRemoteValuesDef def) : def_(std::move(def)) {
  // Reference-counted by curl; done here, on the creating thread, because it is not safe on a worker.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Started last, because the worker may use def_ and curl straight away.
  worker_ = std::jthread([this](const std::stop_token& stop) { WorkerLoop(stop); });
}

HttpRemoteValues::~HttpRemoteValues() {
  // The stop request ends an idle wait and, through CheckStop, a running transfer. The join has to
  // come before the curl cleanup, since the worker may hold a curl handle until then.
  worker_.request_stop();
  wake_.notify_all();
  worker_.join();
  curl_global_cleanup();
}

void HttpRemoteValues::SetDefaults(const nlohmann::json& defaults) {
  if (!defaults.is_object()) {
    engine::log::Warn(kLogModule, "defaults must be a JSON object; kept the previous ones");
    return;
  }
  const std::lock_guard lock(mutex_);
  defaults_ = defaults;
}

void HttpRemoteValues::Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onDone) {
  const std::lock_guard lock(mutex_);
  const auto now = Now();
  // Checked before the throttle, so a cache hit uses up no slot. With a success at second 100 and
  // an expiration of 60, a call at 159 is a hit and one at 160 goes on to the server. Even a hit
  // is queued, so `onDone` runs from Pump and not inside this call.
  if (cacheExpiration.count() > 0 && hasSucceeded_ && now - lastSuccess_ < cacheExpiration) {
    finished_.push_back(Result{std::move(onDone), false, true, FetchFailureReason::Invalid, {}});
    return;
  }
  if (def_.address.empty()) {
    engine::log::Warn(kLogModule, "no remote address configured; fetch failed");
    finished_.push_back(Result{std::move(onDone), false, false, FetchFailureReason::Error, {}});
    return;
  }
  if (!TakeThrottleSlot(now)) {
    finished_.push_back(Result{std::move(onDone), false, false, FetchFailureReason::Throttled, {}});
    return;
  }
  requests_.push_back(Request{std::move(onDone)});
  // Counted here and taken back in Deliver, so it covers waiting, running and finished but
  // undelivered requests.
  ++inFlight_;
  status_ = FetchStatus::Pending;
  wake_.notify_one();
}

bool HttpRemoteValues::Activate() {
  const std::lock_guard lock(mutex_);
  if (!fetchedIsNew_) return false;
  // fetched_ is reset because a moved-from value must not be mistaken for an answer; a second call
  // without a new fetch returns false.
  active_ = std::move(fetched_);
  fetched_ = nlohmann::json::object();
  fetchedIsNew_ = false;
  return true;
}

// The caller must hold mutex_ and finish with the pointer before releasing it, since Activate and
// SetDefaults replace the trees it points into. A key the server sent as null is still found here
// and hides its default.
const nlohmann::json* HttpRemoteValues::Lookup(std::string_view key) const {
  const std::string name(key);
  if (const auto found = active_.find(name); found != active_.end()) return &*found;
  if (const auto found = defaults_.find(name); found != defaults_.end()) return &*found;
  return nullptr;
}

std::int64_t HttpRemoteValues::GetInt64(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  const nlohmann::json* value = Lookup(key);
  if (value == nullptr) return 0;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_float()) {
    const double number = value->get<double>();
    constexpr double kLimit = 9.2e18;  // inside the int64 range, so the cast below is defined
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    return std::isfinite(number) && std::abs(number) < kLimit ? static_cast<std::int64_t>(number) : 0;
  }
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be a number that fits: "42" gives 42, but "42 ", "4.2" and "+42" give 0.
    return error == std::errc{} && end == text.data() + text.size() ? parsed : 0;
  }
  return 0;
}

std::string HttpRemoteValues::GetString(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  const nlohmann::json* value = Lookup(key);
  if (value == nullptr || value->is_null()) return {};
  if (value->is_string()) return value->get<std::string>();
  // Compact JSON, so true becomes "true". The replace handler keeps dump from throwing on invalid
  // UTF-8.
  return value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool HttpRemoteValues::GetBool(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  const nlohmann::json* value = Lookup(key);
  if (value == nullptr) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0.0;
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    // "TRUE" and "1" count as true; other texts, such as "yes" or "2", are false, although the
    // number 2 is true.
    return EqualsIgnoringCase(text, "true") || text == "1";
  }
  return false;
}

std::optional<nlohmann::json> HttpRemoteValues::GetRemoteValue(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  const auto found = active_.find(std::string(key));
  if (found == active_.end()) return std::nullopt;
  return *found;
}

FetchStatus HttpRemoteValues::LastFetchStatus() const {
  const std::lock_guard lock(mutex_);
  return status_;
}

FetchFailureReason HttpRemoteValues::LastFailureReason() const {
  const std::lock_guard lock(mutex_);
  return failureReason_;
}

std::chrono::system_clock::time_point HttpRemoteValues::ThrottledUntil() const {
  const std::lock_guard lock(mutex_);
  return throttledUntil_;
}

int HttpRemoteValues::Pump() {
  std::vector<Result> ready;
  {
    const std::lock_guard lock(mutex_);
    // Taking the whole queue at once keeps the lock short. Results that arrive while continuations
    // run wait for the next Pump.
    ready.swap(finished_);
  }
  for (Result& result : ready) Deliver(std::move(result));
  return static_cast<int>(ready.size());
}

void HttpRemoteValues::Deliver(Result result) {
  const bool succeeded = result.failure == FetchFailureReason::Invalid;
  {
    const std::lock_guard lock(mutex_);
    // Results that Fetch made itself were never counted in inFlight_, so only worker results are
    // taken off.
    if (result.fromWorker) --inFlight_;
    if (succeeded) {
      // A cache hit leaves fetched_ and lastSuccess_ alone; otherwise repeated hits would keep
      // extending the life of the same answer.
      if (!result.fromCache) {
        fetched_ = std::move(result.values);
        fetchedIsNew_ = true;
        lastSuccess_ = Now();
        hasSucceeded_ = true;
      }
      status_ = FetchStatus::Success;
    } else {
      status_ = FetchStatus::Failure;
      failureReason_ = result.failure;
    }
    // A later request still on its way is the latest fetch call.
    if (inFlight_ > 0) status_ = FetchStatus::Pending;
  }
  // Runs after the lock is released, because the mutex is not recursive and a continuation may
  // call Activate, Fetch or a getter.
  if (result.onDone) result.onDone(succeeded ? FetchOutcome::Completed : FetchOutcome::Faulted);
}

std::chrono::system_clock::time_point HttpRemoteValues::Now() const {
  return def_.now ? def_.now() : std::chrono::system_clock::now();
}

// Sliding window over the start times of accepted requests; the caller must hold mutex_. With 5
// per 3600 seconds and requests at 0, 100, 200, 300 and 400, one at 500 is refused and
// throttledUntil_ becomes 3600, when the first entry expires and a slot opens. Refused calls are
// not recorded, so retrying does not lengthen the wait.
bool HttpRemoteValues::TakeThrottleSlot(std::chrono::system_clock::time_point now) {
  std::erase_if(recentFetches_, [&](auto time) { return now - time >= def_.throttleWindow; });
  if (std::ssize(recentFetches_) >= def_.fetchesPerWindow) {
    // The window frees up when its oldest request leaves it; with no allowance at all, a window from now.
    const auto oldest =
        recentFetches_.empty() ? now : *std::min_element(recentFetches_.begin(), recentFetches_.end());
    throttledUntil_ = oldest + def_.throttleWindow;
    engine::log::Warn(kLogModule, "too many fetches; throttled");
    return false;
  }
  recentFetches_.push_back(now);
  return true;
}

void HttpRemoteValues::WorkerLoop(const std::stop_token& stop) {
  while (true) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      // Returns false only when a stop was requested and the queue is empty. With requests still
      // queued it returns true, and the check after Download ends the loop.
      if (!wake_.wait(lock, stop, [this] { return !requests_.empty(); })) return;
      request = std::move(requests_.front());
      requests_.pop_front();
    }
    // Runs without the lock, so the getters and Fetch are not blocked for the length of a request.
    Result result = Download(stop);
    if (stop.stop_requested()) return;
    result.onDone = std::move(request.onDone);
    const std::lock_guard lock(mutex_);
    finished_.push_back(std::move(result));
  }
}

HttpRemoteValues::Result HttpRemoteValues::Download(const std::stop_token& stop) const {
  // Starts out as a failed worker result, so every early return below reports Error; only the end
  // of the function turns it into a success.
  Result result{{}, true, false, FetchFailureReason::Error, {}};
  CurlHandle curl(curl_easy_init());
  if (!curl) {
    engine::log::Error(kLogModule, "could not start an HTTP request");
    return result;
  }
  Transfer transfer{{}, def_.maxBodyBytes, false, &stop};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, def_.address.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for timeouts, which is not suitable in a process with several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(def_.timeout.count()));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  // Curl calls the progress function only when this is switched off, and CheckStop depends on it.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckStop);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = curl_easy_perform(handle);
  // Looked at before `code`, because the abort from AppendBody would otherwise be logged as a
  // plain write error.
  if (transfer.tooLong) {
    engine::log::Warn(kLogModule, "answer longer than {} bytes; fetch failed", def_.maxBodyBytes);
    return result;
  }
  if (code != CURLE_OK) {
    engine::log::Warn(kLogModule, "request failed: {}", curl_easy_strerror(code));
    return result;
  }
  long httpStatus = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &httpStatus);
  // Curl does not follow redirects unless told to, so a 301 fails here as a 404 does.
  if (httpStatus < 200 || httpStatus >= 300) {
    engine::log::Warn(kLogModule, "server answered HTTP {}; fetch failed", httpStatus);
    return result;
  }
  std::optional<nlohmann::json> values = ParseRemoteAnswer(transfer.body, def_.keptKeys);
  if (!values) {
    engine::log::Warn(kLogModule, "answer is not a JSON object nested at most {} deep; fetch failed",
                      kMaxRemoteAnswerDepth);
    return result;
  }
  result.values = std::move(*values);
  result.failure = FetchFailureReason::Invalid;
  return result;
}

}  // namespace sdk
