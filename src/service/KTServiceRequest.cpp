#include "service/KTServiceRequest.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "service/KTSecurity.h"
#include "service/KTService.h"
#include "service/KTServiceIdentity.h"
#include "service/KTServiceSettings.h"
#include "service/ParameterEncoding.h"

namespace kestroval {

using platform::Value;

namespace {

std::mutex gHooksMutex;
KTServiceRequest::AlertPresenter gPresenter;

bool isFile(const Value& value) { return value.is_binary(); }

bool isImage(const Value& value) {
  return value.is_binary() && value.get_binary().has_subtype() &&
         value.get_binary().subtype() == KTServiceRequest::kImageSubtype;
}

std::string bytesOf(const Value& value) {
  const auto& bytes = value.get_binary();
  return std::string(bytes.begin(), bytes.end());
}

std::string localized(const std::string& key) { return platform::localizedString(key, "KTAPI"); }

// Requests are made on any thread (a sync pass makes its own), so the count is atomic.
std::uint64_t nextRequestSerial() {
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

}  // namespace

Value KTServiceRequest::imageParameter(const std::string& jpegBytes) {
  return Value::binary(std::vector<std::uint8_t>(jpegBytes.begin(), jpegBytes.end()), kImageSubtype);
}

Value KTServiceRequest::imageParameter(const platform::Image& image) {
  return Value::binary(image.jpegData(kImageJPEGQuality), kImageSubtype);
}

Value KTServiceRequest::dataParameter(const std::string& bytes) {
  return Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string KTServiceRequest::kKTServiceURL() { return KTServiceSettings::serviceBaseURL() + "service/v2/"; }

std::string KTServiceRequest::kKTMediaURL() { return KTServiceSettings::mediaBaseURL(); }

std::shared_ptr<KTServiceRequest> KTServiceRequest::serviceRequestWithGraphPath(
    const std::string& path, const Value& params, const std::string& httpMethod, const std::string& tag,
    std::weak_ptr<KTQueuedRequestDelegate> delegate) {
  return std::make_shared<KTServiceRequest>(kKTServiceURL() + path, params, httpMethod, tag, std::move(delegate));
}

std::shared_ptr<KTServiceRequest> KTServiceRequest::serviceRequestWithGraphPath(
    const std::string& path, std::weak_ptr<KTQueuedRequestDelegate> delegate) {
  return serviceRequestWithGraphPath(path, Value::object(), "GET", "", std::move(delegate));
}

std::shared_ptr<KTServiceRequest> KTServiceRequest::serviceRequestWithURL(
    const std::string& url, const Value& params, const std::string& httpMethod, const std::string& tag,
    std::weak_ptr<KTQueuedRequestDelegate> delegate) {
  return std::make_shared<KTServiceRequest>(url, params, httpMethod, tag, std::move(delegate));
}

KTServiceRequest::KTServiceRequest(const std::string& url, const Value& params, const std::string& httpMethod,
                                   const std::string& tag, std::weak_ptr<KTQueuedRequestDelegate> delegate)
    : params_(std::make_unique<Value>(params.is_object() ? params : Value::object())),
      tag_(tag),
      serial_(nextRequestSerial()),
      delegate_(std::move(delegate)) {
  std::string address = httpMethod == "GET" ? serializeURL(url, *params_, httpMethod) : url;
  request_ = makeStandardURLRequestFromURL(address);
  request_.setHTTPMethod(httpMethod);
  if (httpMethod == "POST") {
    request_.setValueForHTTPHeaderField(std::string("multipart/form-data; boundary=") + kBoundary, "Content-Type");
    request_.setHTTPBody(generatePostBody());
  }
}

KTServiceRequest::~KTServiceRequest() {
  stopTimeout();
  if (inProgress_ && connection_) connection_->cancel();
  if (bodyStream_) std::fclose(bodyStream_);
}

const Value& KTServiceRequest::params() const { return *params_; }

platform::URLRequest KTServiceRequest::makeStandardURLRequestFromURL(const std::string& url, double timeoutInterval) {
  static const std::string userAgent = KTServiceIdentity::userAgent();
  platform::URLRequest request(url, timeoutInterval);
  request.setValueForHTTPHeaderField(userAgent, "User-Agent");
  request.setValueForHTTPHeaderField(KTSecurity::uniqueId(), "X-KT-UID");
  request.setValueForHTTPHeaderField(KTSecurity::secureUniqueId(), "X-KT-SUID");
  request.setValueForHTTPHeaderField(KTServiceIdentity::preferredLanguage(), "Accept-Language");
  return request;
}

std::string KTServiceRequest::serializeURL(const std::string& url, const Value& params, const std::string&) {
  std::string separator = url.find('?') == std::string::npos ? "?" : "&";
  std::string pairs;
  if (params.is_object()) {
    for (auto it = params.begin(); it != params.end(); ++it) {
      if (isFile(it.value())) {
        KT_LOG("can not use GET to upload a file");
        continue;
      }
      if (!pairs.empty()) pairs += '&';
      pairs += it.key() + "=" + platform::percentEncodeUnreserved(parameterText(it.value()));
    }
  }
  return url + separator + pairs;
}

std::string KTServiceRequest::generatePostBody() const {
  std::vector<std::string> parts;
  for (auto it = params_->begin(); it != params_->end(); ++it) {
    if (isFile(it.value())) continue;
    parts.push_back("Content-Disposition: form-data; name=\"" + it.key() + "\"\r\n\r\n" + parameterText(it.value()));
  }
  for (auto it = params_->begin(); it != params_->end(); ++it) {
    if (!isFile(it.value())) continue;
    bool image = isImage(it.value());
    parts.push_back(std::string("Content-Disposition: form-data; name=\"") + (image ? "imgFile" : "dataFile") +
                    "\"; filename=\"" + it.key() + "\"\r\nContent-Type: " +
                    (image ? "image/jpg" : "content/unknown") + "\r\n\r\n" + bytesOf(it.value()));
  }
  std::string body = std::string("--") + kBoundary + "\r\n";
  for (size_t i = 0; i < parts.size(); ++i) {
    body += parts[i];
    body += std::string("\r\n--") + kBoundary + (i + 1 == parts.size() ? "--\r\n" : "\r\n");
  }
  return body;
}

void KTServiceRequest::attempt() {
  if (connection_) {
    KT_LOG("Connection already started");
    return;
  }
  inProgress_ = true;
  ++attempts_;
  lastProgress_ = platform::Clock::currentTime();
  connection_ = platform::URLConnection::connectionWithRequest(request_, shared_from_this());
  if (connection_) armTimeout(request_.timeoutInterval());
}

// The time-out counts on the application's clock from the last sign of life of the connection, so that
// an attempt the other side never answers ends as a failure however the transport behaves.
void KTServiceRequest::armTimeout(double interval) {
  stopTimeout();
  std::weak_ptr<KTServiceRequest> weak = weak_from_this();
  timeoutTimer_ = platform::Timer::scheduledTimer(interval, false, [weak](platform::Timer&) {
    auto self = weak.lock();
    if (!self || !self->connection_) return;
    const double limit = self->request_.timeoutInterval();
    const double idle = platform::Clock::currentTime() - self->lastProgress_;
    if (idle < limit) {
      self->armTimeout(limit - idle);
      return;
    }
    KT_LOG("request timed out after " + std::to_string(int(limit)) + " s");
    auto connection = self->connection_;
    self->connectionDidFailWithError(*connection, platform::Error{platform::kURLErrorDomain, platform::kURLErrorTimedOut,
                                                                  "The request timed out.", 0, {}});
  });
}

void KTServiceRequest::stopTimeout() {
  if (timeoutTimer_) timeoutTimer_->invalidate();
  timeoutTimer_.reset();
}

void KTServiceRequest::cancel() {
  auto self = shared_from_this();
  inProgress_ = false;
  delegate_.reset();
  stopTimeout();
  if (connection_) connection_->cancel();
  connection_.reset();
  closeBodyFile(false);
  tellQueueComplete();
}

void KTServiceRequest::tellQueueComplete() {
  if (auto manager = manager_.lock()) manager->requestdidComplete(*this);
}

void KTServiceRequest::setBodyFile(std::string path, int64_t maxBytes) {
  bodyFile_ = std::move(path);
  bodyLimit_ = maxBytes;
}

void KTServiceRequest::closeBodyFile(bool keep) {
  if (bodyStream_) std::fclose(bodyStream_);
  bodyStream_ = nullptr;
  if (!keep && !bodyFile_.empty()) std::remove(bodyFile_.c_str());
}

void KTServiceRequest::failPermanently(const platform::Error& error) {
  auto self = shared_from_this();
  stopTimeout();
  if (connection_) connection_->cancel();
  connection_.reset();
  inProgress_ = false;
  responseData_.reset();
  closeBodyFile(false);
  auto delegate = delegate_.lock();
  if (delegate && delegate->requestDidPermanentlyFailWithError) delegate->requestDidPermanentlyFailWithError(*this, error);
  tellQueueComplete();
}

void KTServiceRequest::connectionDidReceiveResponse(platform::URLConnection&, const platform::URLResponse& response) {
  lastProgress_ = platform::Clock::currentTime();
  statusCode_ = response.statusCode;
  if (response.statusCode == 404) {
    failPermanently(platform::Error{"FileWrapper", 404, "File not found error.", 404, {}});
    return;
  }
  if (bodyFile_.empty()) return;
  closeBodyFile(false);
  bodyBytes_ = 0;
  if (bodyLimit_ > 0 && response.expectedContentLength > bodyLimit_) {
    failPermanently(platform::Error{platform::kURLErrorDomain, platform::kURLErrorDataLengthExceedsMaximum,
                                    "the reply is larger than " + std::to_string(bodyLimit_) + " bytes", 0, {}});
    return;
  }
  bodyStream_ = std::fopen(bodyFile_.c_str(), "wb");
  if (!bodyStream_) {
    failPermanently(platform::Error{platform::kURLErrorDomain, platform::kURLErrorCannotWriteToFile,
                                    "cannot write " + bodyFile_, 0, {}});
  }
}

void KTServiceRequest::connectionDidReceiveData(platform::URLConnection&, const std::string& data) {
  lastProgress_ = platform::Clock::currentTime();
  if (bodyFile_.empty()) {
    if (!responseData_) responseData_.emplace();
    responseData_->append(data);
    return;
  }
  if (!bodyStream_) return;  // the request has already failed
  bodyBytes_ += int64_t(data.size());
  if (bodyLimit_ > 0 && bodyBytes_ > bodyLimit_) {
    failPermanently(platform::Error{platform::kURLErrorDomain, platform::kURLErrorDataLengthExceedsMaximum,
                                    "the reply is larger than " + std::to_string(bodyLimit_) + " bytes", 0, {}});
    return;
  }
  if (std::fwrite(data.data(), 1, data.size(), bodyStream_) != data.size()) {
    failPermanently(platform::Error{platform::kURLErrorDomain, platform::kURLErrorCannotWriteToFile,
                                    "cannot write " + bodyFile_, 0, {}});
  }
}

void KTServiceRequest::connectionDidSendBodyData(platform::URLConnection&, int64_t bytesWritten,
                                                 int64_t totalBytesWritten, int64_t totalBytesExpectedToWrite) {
  lastProgress_ = platform::Clock::currentTime();
  auto delegate = delegate_.lock();
  if (delegate && delegate->requestDidSendBodyDataTotalBytesWrittenTotalBytesExpectedToWrite) {
    delegate->requestDidSendBodyDataTotalBytesWrittenTotalBytesExpectedToWrite(
        *this, int32_t(bytesWritten), int32_t(totalBytesWritten), int32_t(totalBytesExpectedToWrite));
  }
}

void KTServiceRequest::connectionDidFinishLoading(platform::URLConnection&) {
  auto self = shared_from_this();
  stopTimeout();
  connection_.reset();
  if (!bodyFile_.empty()) {
    bool written = bodyStream_ && std::fflush(bodyStream_) == 0;
    closeBodyFile(written);
    if (!written) {
      failPermanently(platform::Error{platform::kURLErrorDomain, platform::kURLErrorCannotWriteToFile,
                                      "cannot write " + bodyFile_, 0, {}});
      return;
    }
  }
  if (auto delegate = delegate_.lock()) {
    std::string data = responseData_.value_or("");
    std::string text = platform::isValidUTF8(data) ? data : std::string();
    if (delegate->requestDidCompleteWithData) delegate->requestDidCompleteWithData(*this, data);
    if (delegate->requestDidCompleteWithResponse) delegate->requestDidCompleteWithResponse(*this, text);
    if (delegate->requestDidCompleteWithObject) {
      Value object;
      if (text == "true") {
        object = Value{{"result", "true"}};
      } else if (text == "false") {
        KT_LOG("The service answered false");
      } else {
        object = platform::parseJSON(text).value_or(Value());
      }
      if (object.is_object() && object.contains("error")) handleError(object["error"]);
      delegate->requestDidCompleteWithObject(*this, object);
    }
  }
  tellQueueComplete();
  responseData_.reset();
  inProgress_ = false;
}

void KTServiceRequest::connectionDidFailWithError(platform::URLConnection&, const platform::Error& error) {
  auto self = shared_from_this();
  stopTimeout();
  inProgress_ = false;
  closeBodyFile(false);
  if (connection_) connection_->cancel();
  connection_.reset();
  responseData_.reset();
  auto delegate = delegate_.lock();
  auto manager = manager_.lock();
  if (!manager) {
    if (delegate && delegate->requestDidPermanentlyFailWithError) delegate->requestDidPermanentlyFailWithError(*this, error);
    return;
  }
  // A request nobody listens to any more is dropped instead of being retried for nothing.
  bool final = !delegate || attempts_ >= maxAttempts_.value_or(kDefaultMaxAttempts);
  if (final) {
    if (delegate && delegate->requestDidPermanentlyFailWithError) delegate->requestDidPermanentlyFailWithError(*this, error);
    manager->requestdidComplete(*this);
  } else {
    if (delegate->requestDidTemporarilyFailWithError) delegate->requestDidTemporarilyFailWithError(*this, error);
    manager->requestdidFail(*this);
  }
}

void KTServiceRequest::handleError(const Value& error) {
  std::optional<std::string> message;
  if (error.is_object()) {
    if (platform::integerForKey(error, "code") == 7) {
      message = platform::stringForKey(error, "message");
    } else {
      message = "Sorry, an unknown error has occurred";
    }
  } else if (error.is_string()) {
    message = error.get<std::string>();
  }
  std::string title = localized("ALERT");
  std::string button = localized("OKAY");
  AlertPresenter presenter;
  {
    std::lock_guard lock(gHooksMutex);
    presenter = gPresenter;
  }
  if (presenter) {
    presenter(title, message, button);
  } else {
    KT_LOG("alert: " + title + ": " + message.value_or(""));
  }
}

void KTServiceRequest::setAlertPresenter(AlertPresenter presenter) {
  std::lock_guard lock(gHooksMutex);
  gPresenter = std::move(presenter);
}

}  // namespace kestroval
