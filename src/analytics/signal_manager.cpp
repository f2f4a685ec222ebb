/*
 * Collects analytics signals, caches them and uploads them in batches. processSignal stores a
 * pending signal under an id. Preparation (user identifier, default parameters) runs on the main
 * queue, then the body is built on the scheduler and moved into the cache. Each step finds the
 * signal by its id and stops if a termination save took it first. A timer on the scheduler calls
 * sendBatch, which pops a batch and posts it; the result either finishes the batch or returns it
 * to the cache, and each consecutive failure doubles the interval up to a cap. Callbacks hold weak
 * pointers, so they do nothing once the manager is gone.
 */
#include "analytics/signal_manager.hpp"

#include "analytics/sha256.hpp"
#include "analytics/uuid.hpp"
#include "platform/plain_number.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace clicktrove::analytics {

using Level = LogHandler::LogLevel;

namespace {

// RFC 3986 unreserved characters stay; everything else of a namespace is percent-encoded, so a namespace with
// "/", "?" or "#" cannot change the address it is sent to.
std::string percentEncodePathSegment(std::string_view text) {
    // Each other byte becomes % and two upper-case hex digits, e.g. "/" becomes %2F and a space
    // becomes %20.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        // Bytes are read as unsigned char, which isalnum requires for values above 127.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

bool isUsableHttpUrl(const std::string& text) {
    CURLU* url = curl_url();
    if (!url) return false;
    // Text that libcurl's URL parser rejects fails here; the scheme check then admits only http
    // and https.
    bool ok = curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    if (ok) {
        char* scheme = nullptr;
        ok = curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme &&
             (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
        curl_free(scheme);
    }
    curl_url_cleanup(url);
    return ok;
}

// Statuses listed here make handleSendResult drop the batch as though it had been sent; nullptr,
// for every other status, sends the batch back for a retry.
const char* dropReason(int status) {
    switch (status) {
        case 400:
            return "Bad Request (400)";
        case 401:
            return "Unauthorized (401)";
        case 403:
            return "Forbidden (403)";
        case 404:
            return "Not Found (404)";
        case 413:
            return "Payload Too Large (413)";
        case 422:
            return "Unprocessable Entity (422)";
        case 501:
            return "Not Implemented (501)";
        case 505:
            return "HTTP Version Not Supported (505)";
        default:
            return nullptr;
    }
}

std::string formatNumber(double value) {
    // 17 significant digits are enough to tell any two doubles apart.
    return platform::significantDigitsText(value, 17);
}

}  // namespace

std::shared_ptr<SignalManager> SignalManager::create(Dependencies dependencies) {
    // start runs only after a shared_ptr owns the manager, because weak_from_this yields an empty
    // pointer before then.
    std::shared_ptr<SignalManager> manager(new SignalManager(std::move(dependencies)));
    manager->start();
    return manager;
}

SignalManager::SignalManager(Dependencies dependencies) : deps_(std::move(dependencies)) {
    const ConfigurationSnapshot config = deps_.configuration->snapshot();
    // In preview mode the cache gets no log handler.
    std::optional<LogHandler> log = config.swiftUIPreviewMode() ? std::nullopt : config.logHandler;
    signalCache_ = std::make_unique<SignalCache>(log, config.cacheLimit, deps_.cacheFile);
}

SignalManager::~SignalManager() {
    std::lock_guard lock(timerMutex_);
    // 0 means no send timer is armed.
    if (sendTimer_ != 0) deps_.environment.scheduler->cancel(sendTimer_);
}

void SignalManager::start() {
    // Sends whatever is cached at once, on the caller's thread; the posted task then resets
    // failures and arms the periodic timer on the scheduler.
    sendBatch();
    std::weak_ptr<SignalManager> weak = weak_from_this();
    deps_.environment.scheduler->post([weak] {
        if (auto self = weak.lock()) {
            self->consecutiveFailures_ = 0;
            self->armSendTimer();
        }
    });
}

void SignalManager::processSignal(std::string type, std::optional<double> floatValue,
                                  std::optional<std::string> customUserID,
                                  std::map<std::string, std::string> parameters, ConfigurationSnapshot configuration) {
    // The signal is parked under a fresh id before any other thread sees it, so appWillTerminate
    // can save it even if preparation never runs.
    std::uint64_t id;
    {
        std::lock_guard lock(pendingMutex_);
        id = nextPendingId_++;
        PendingSignal pending;
        pending.type = std::move(type);
        pending.floatValue = floatValue;
        pending.customUserID = std::move(customUserID);
        pending.parameters = std::move(parameters);
        pending.configuration = std::move(configuration);
        pending_.emplace(id, std::move(pending));
    }
    std::weak_ptr<SignalManager> weak = weak_from_this();
    // Only the id crosses threads; each later step looks the signal up again.
    deps_.environment.mainQueue->post([weak, id] {
        if (auto self = weak.lock()) self->prepareOnMain(id);
    });
}

void SignalManager::prepare(PendingSignal& pending) {
    // The snapshot's defaultUser wins over the stored or generated identifier.
    pending.userIdentifier = pending.configuration.defaultUser ? *pending.configuration.defaultUser : userIdentifier();
    if (deps_.defaultSignalParameters) pending.defaultParameters = deps_.defaultSignalParameters();
    pending.prepared = true;
}

void SignalManager::prepareOnMain(std::uint64_t id) {
    PendingSignal copy;
    {
        std::lock_guard lock(pendingMutex_);
        const auto it = pending_.find(id);
        // Already written out by a termination save.
        if (it == pending_.end()) return;
        // Works on a copy so that the app's defaultSignalParameters and userIdentifier run without
        // pendingMutex_ held.
        copy = it->second;
    }
    prepare(copy);
    {
        std::lock_guard lock(pendingMutex_);
        const auto it = pending_.find(id);
        // Checked again, because a termination save may have taken the signal during preparation;
        // this result is then dropped.
        if (it == pending_.end()) return;
        it->second.prepared = true;
        it->second.userIdentifier = std::move(copy.userIdentifier);
        it->second.defaultParameters = std::move(copy.defaultParameters);
    }
    std::weak_ptr<SignalManager> weak = weak_from_this();
    deps_.environment.scheduler->post([weak, id] {
        if (auto self = weak.lock()) self->finishOnScheduler(id);
    });
}

void SignalManager::finishOnScheduler(std::uint64_t id) {
    PendingSignal copy;
    {
        std::lock_guard lock(pendingMutex_);
        const auto it = pending_.find(id);
        if (it == pending_.end()) return;
        copy = it->second;
    }
    // Enrichers are the app's code: they run outside every lock of ours.
    SignalPostBody body = buildBody(copy);
    copy.configuration.log(Level::debug, "Process signal: " + body.description());
    // Whoever takes the signal out of the pending list puts it into the cache, under the same lock, so a
    // termination save sees every signal exactly once.
    {
        std::lock_guard lock(pendingMutex_);
        // Zero means appWillTerminate already took this signal, and the body just built is
        // discarded.
        if (pending_.erase(id) == 0) return;
        signalCache_->push(std::move(body));
    }
    // Runs outside pendingMutex_; scheduling the write takes only cacheWriteMutex_.
    cacheChanged();
}

void SignalManager::cacheChanged() {
    std::weak_ptr<SignalManager> weak = weak_from_this();
    std::lock_guard lock(cacheWriteMutex_);
    // One write carries every change made until it runs.
    if (cacheWriteScheduled_) return;
    cacheWriteScheduled_ = true;
    const auto now = deps_.environment.clock->monotonicNow();
    // The first write is due at once, and later ones at least cacheWriteInterval after the last
    // write started: with an interval of 2 s, a last write at 10 s and a change at 11 s, the write
    // runs 1 s later, while a change at 13 s gives no delay.
    const auto due = lastCacheWrite_ ? *lastCacheWrite_ + cacheWriteInterval : now;
    const auto delay = std::max<std::chrono::nanoseconds>(due - now, std::chrono::nanoseconds(0));
    deps_.environment.scheduler->schedule(delay, [weak] {
        if (auto self = weak.lock()) self->writeCache();
    });
}

void SignalManager::writeCache() {
    {
        std::lock_guard lock(cacheWriteMutex_);
        // Cleared before writing, so a change arriving during the write schedules another one
        // instead of being lost.
        cacheWriteScheduled_ = false;
        lastCacheWrite_ = deps_.environment.clock->monotonicNow();
    }
    signalCache_->write();
}

SignalPostBody SignalManager::buildBody(const PendingSignal& pending) const {
    const ConfigurationSnapshot& config = pending.configuration;
    std::map<std::string, std::string> enriched;
    // Enrichers run in the configured order, so a later one overwrites an earlier one's key; null
    // entries are skipped.
    for (const auto& enricher : config.metadataEnrichers) {
        if (!enricher) continue;
        for (auto& [k, v] : enricher->enrich(pending.type, pending.customUserID, pending.floatValue)) {
            enriched[k] = std::move(v);
        }
    }
    SignalPostBody body;
    // Precedence, from lowest to highest: default parameters, enricher metadata, then the signal's
    // own parameters, so a key set by all three keeps the signal's value.
    body.payload = pending.defaultParameters;
    for (const auto& [k, v] : enriched) body.payload[k] = v;
    for (const auto& [k, v] : pending.parameters) body.payload[k] = v;

    body.receivedAt = deps_.environment.clock->now();
    body.appID = config.telemetryAppID;
    // The user sent is sha256Hex, with the configuration's salt, of the custom user ID when there
    // is one, and otherwise of the prepared identifier.
    body.clientUser = sha256Hex(pending.customUserID ? *pending.customUserID : pending.userIdentifier, config.salt);
    // The service reads session identifiers in the standard upper-case form, whoever wrote the setting.
    body.sessionID = config.sessionID;
    for (char& c : body.sessionID) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    body.type = pending.type;
    // The signal is still sent; only its float value is left out.
    if (pending.floatValue && !std::isfinite(*pending.floatValue)) {
        // JSON has no NaN or infinity: the service would reject the whole batch at every retry.
        config.log(Level::error, "Dropping the float value " + formatNumber(*pending.floatValue) + " of signal " +
                                     pending.type + ": not a finite number");
    } else {
        body.floatValue = pending.floatValue;
    }
    // Sent as the string "true" or "false".
    body.isTestMode = config.testMode() ? "true" : "false";
    return body;
}

std::string SignalManager::userIdentifier() {
    // A configured default user is returned as is and never stored.
    if (auto user = deps_.configuration->defaultUser()) return *user;
    // userMutex_ makes the read-or-create one step, so concurrent callers on this manager don't
    // each store a different fresh UUID.
    std::lock_guard lock(userMutex_);
    const auto suite = deps_.defaultsSuite ? deps_.defaultsSuite() : nullptr;
    if (suite) {
        if (auto stored = suite->string("defaultUserIdentifier")) return *stored;
    }
    std::string fresh = randomUuidString();
    if (suite) suite->setValue("defaultUserIdentifier", fresh);
    return fresh;
}

void SignalManager::appWillTerminate() {
    const ConfigurationSnapshot config = deps_.configuration->snapshot();
    config.log(Level::debug, "appWillTerminate()");
    // Its outcome decides whether the batch in flight is kept; without one in time it is kept, since it may
    // not have arrived.
    signalCache_->waitForBatchesInFlight(terminationGrace);
    std::map<std::uint64_t, PendingSignal> taken;
    {
        std::lock_guard lock(pendingMutex_);
        // The swap takes every pending signal at once; any prepareOnMain or finishOnScheduler
        // still queued for them then finds nothing and returns.
        taken.swap(pending_);
    }
    std::vector<SignalPostBody> bodies;
    for (auto& [id, pending] : taken) {
        // Signals the main queue has not prepared yet are prepared here, on the terminating
        // thread.
        if (!pending.prepared) prepare(pending);
        bodies.push_back(buildBody(pending));
    }
    // The bodies are pushed as one group, and save is called directly instead of going through
    // cacheChanged's scheduled write.
    if (!bodies.empty()) signalCache_->push(std::move(bodies));
    signalCache_->save();
}

std::optional<std::string> SignalManager::signalEndpointURL(const ConfigurationSnapshot& configuration) {
    std::string url = configuration.apiBaseURL;
    // Ensures a trailing slash before appending, e.g. a namespace "a b" gives
    // "<base>/v2/namespace/a%20b/", and none gives "<base>/v2/".
    if (url.empty() || url.back() != '/') url.push_back('/');
    if (configuration.telemetryNamespace && !configuration.telemetryNamespace->empty()) {
        url += "v2/namespace/" + percentEncodePathSegment(*configuration.telemetryNamespace) + "/";
    } else {
        url += "v2/";
    }
    if (!isUsableHttpUrl(url)) return std::nullopt;
    return url;
}

double SignalManager::sendInterval(const ConfigurationSnapshot& configuration, int consecutiveFailures) {
    // transmitInterval × 2^failures, e.g. 10 s after three failures gives 80 s, before the cap and
    // the minimum are applied.
    double interval = std::ldexp(configuration.transmitInterval, consecutiveFailures);
    // Written as !(x <= cap) so that a NaN interval also falls to the cap, and likewise below for
    // the minimum.
    if (!(interval <= configuration.maxBackoffInterval)) interval = configuration.maxBackoffInterval;
    if (!(interval >= TelemetryManagerConfiguration::minimumTransmitInterval)) {
        interval = TelemetryManagerConfiguration::minimumTransmitInterval;
    }
    // An infinite or enormous cap must not overflow the timer's nanoseconds, which would wrap to a negative
    // delay and spin; about 31 years is far beyond any real setting and well inside the range.
    constexpr double longestInterval = 1e9;
    return std::min(interval, longestInterval);
}

void SignalManager::armSendTimer() {
    const double interval = sendInterval(deps_.configuration->snapshot(), consecutiveFailures_);
    std::weak_ptr<SignalManager> weak = weak_from_this();
    std::lock_guard lock(timerMutex_);
    // Arming cancels the previous timer first, so a new interval replaces the old one.
    if (sendTimer_ != 0) deps_.environment.scheduler->cancel(sendTimer_);
    sendTimer_ = deps_.environment.scheduler->schedule(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(interval)), [weak] {
            if (auto self = weak.lock()) self->sendBatch();
        });
}

void SignalManager::sendBatch() {
    const ConfigurationSnapshot config = deps_.configuration->snapshot();
    config.log(Level::debug, "Current signal cache count: " + std::to_string(signalCache_->count()));
    // A file held by another client when this one started is taken over once it is let go.
    if (signalCache_->waitsForFile()) cacheChanged();
    SignalCache::Batch batch = signalCache_->popBatch();
    if (batch.signals.empty()) {
        // An empty cache counts as a success: failures reset and the timer is armed at the base
        // interval.
        onSendSucceeded();
        return;
    }
    config.log(Level::info, "Sending " + std::to_string(batch.signals.size()) + " signals leaving a cache of " +
                                std::to_string(signalCache_->count()) + " signals");
    postBatch(std::move(batch), config);
}

void SignalManager::postBatch(SignalCache::Batch batch, const ConfigurationSnapshot& config) {
    // The token is what finishBatch or returnBatch later hands back to the cache for this batch.
    const std::uint64_t token = batch.token;
    const std::size_t size = batch.signals.size();
    std::string body;
    try {
        body = encodeUploadBatch(batch.signals);
    } catch (const std::exception& e) {
        config.log(Level::error, std::string("Failed to encode signal batch: ") + e.what());
        // An encoding failure puts the batch back and counts as a failed send.
        onSendFailed(token);
        return;
    }
    std::weak_ptr<SignalManager> weak = weak_from_this();
    auto completion = [weak, token, size](platform::HttpResponse response) {
        if (auto self = weak.lock()) self->handleSendResult(token, size, response);
    };
    const auto url = signalEndpointURL(config);
    if (!url) {
        config.log(Level::error,
                   "Unable to construct signal API URL for namespace " + config.telemetryNamespace.value_or("nil"));
        // The failure is delivered later through the same completion, so an invalid URL takes the
        // normal failure path with its backoff.
        deps_.environment.mainQueue->post([completion] {
            platform::HttpResponse response;
            response.error = "Invalid endpoint URL";
            completion(response);
        });
        return;
    }
    platform::HttpRequest request;
    request.url = *url;
    request.method = "POST";
    request.headers.emplace_back("Content-Type", "application/json");
    // Each upload may take up to 60 s before the transport reports it as failed.
    request.timeout = std::chrono::seconds(60);
    config.log(Level::debug, body);
    request.body = std::move(body);
    deps_.environment.transport->send(std::move(request), std::move(completion));
}

void SignalManager::handleSendResult(std::uint64_t token, std::size_t batchSize,
                                     const platform::HttpResponse& response) {
    const ConfigurationSnapshot config = deps_.configuration->snapshot();
    if (response.error) {
        config.log(Level::error, *response.error);
        onSendFailed(token);
        return;
    }
    const int status = response.status;
    if (status >= 200 && status <= 299) {
        if (!response.body.empty()) config.log(Level::debug, response.body);
        // A 2xx response ends the batch for good and schedules the cache write.
        signalCache_->finishBatch(token);
        cacheChanged();
        onSendSucceeded();
        return;
    }
    if (const char* reason = dropReason(status)) {
        config.log(Level::error,
                   "Dropping " + std::to_string(batchSize) + " signal(s): rejected by server " + std::string(reason));
        // Rejected batches are finished like sent ones and don't raise the backoff.
        signalCache_->finishBatch(token);
        cacheChanged();
        onSendSucceeded();
        return;
    }
    config.log(Level::debug, "Failed to send events (status " + std::to_string(status) + "), will try again later");
    // Transport errors and statuses not handled above return the batch for a retry after a doubled
    // interval.
    onSendFailed(token);
}

void SignalManager::onSendSucceeded() {
    std::weak_ptr<SignalManager> weak = weak_from_this();
    deps_.environment.scheduler->post([weak] {
        if (auto self = weak.lock()) {
            // sendCompletions_ counts finished attempts, successful or not; both counters are only
            // changed on the scheduler.
            ++self->sendCompletions_;
            self->consecutiveFailures_ = 0;
            self->armSendTimer();
        }
    });
}

void SignalManager::onSendFailed(std::uint64_t token) {
    // The batch goes back into the cache before the retry timer is armed.
    signalCache_->returnBatch(token);
    cacheChanged();
    std::weak_ptr<SignalManager> weak = weak_from_this();
    deps_.environment.scheduler->post([weak] {
        if (auto self = weak.lock()) {
            ++self->sendCompletions_;
            ++self->consecutiveFailures_;
            self->armSendTimer();
        }
    });
}

}  // namespace clicktrove::analytics
