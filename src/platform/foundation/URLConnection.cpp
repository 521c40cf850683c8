#include "platform/foundation/URLConnection.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/foundation/CurlEngine.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
// A small request to a service nearby is answered within a fraction of a millisecond; for that long the
// starting loop watches for the reply instead of sleeping through its arrival.
constexpr double kReplyWatchSeconds = 0.0005;
}  // namespace

struct URLConnection::State {
  URLRequest request;
  std::shared_ptr<URLConnectionDelegate> delegate;  // cleared once the connection is over
  std::weak_ptr<URLConnection> owner;
  RunLoop* loop = nullptr;
  uint64_t transferId = 0;
  std::atomic<bool> over{false};
  int64_t totalWritten = 0;

  // Calls made on the engine's thread wait here for the starting thread's loop, in order. They are
  // handed on at the end of the engine's turn (or at the end of the transfer): a reply's header, bytes
  // and end usually come together, and one wake of that loop then runs them all.
  std::mutex pendingMutex;
  using Pending = std::function<void(const std::shared_ptr<State>&)>;
  std::deque<Pending> pending;
  bool drainPosted = false;

  // Queues a call for the starting thread's loop; it runs there unless the connection was cancelled
  // meanwhile.
  template <typename F>
  void deliver(F&& call, bool final = false) {
    if (over.load()) return;  // nothing more reaches the delegate: keep nothing for it
    // Holds no reference to the state (that would be a cycle while it waits); the drain passes it.
    Pending work = [call = std::forward<F>(call), final](const std::shared_ptr<State>& self) {
      if (self->over.load() || !self->delegate) return;
      // The connection object may be released by its owner while bytes are in flight; keep one alive
      // for the duration of the call.
      std::shared_ptr<URLConnection> connection = self->owner.lock();
      std::shared_ptr<URLConnectionDelegate> delegate = self->delegate;
      if (final) {
        self->over = true;
        self->delegate.reset();
      }
      if (!connection) {
        connection = std::shared_ptr<URLConnection>(new URLConnection());
        connection->state_ = self;
      }
      call(*delegate, *connection);
    };
    std::lock_guard lock(pendingMutex);
    pending.push_back(std::move(work));
  }

  // A drain posted to the starting thread's loop. That loop may drop it unrun: a loop reset between
  // runs, or the loop of a thread that ends. The calls it would have made can then never be made, so the
  // connection is over: it lets go of its delegate, which commonly holds the connection itself (a cycle
  // that only the final call would have broken), and of its transfer.
  struct PostedDrain {
    std::shared_ptr<State> state;
    bool ran = false;
    explicit PostedDrain(std::shared_ptr<State> s) : state(std::move(s)) {}
    PostedDrain(const PostedDrain&) = delete;
    PostedDrain& operator=(const PostedDrain&) = delete;
    ~PostedDrain() {
      if (!ran) state->abandon();
    }
  };

  // Wakes the starting thread's loop for the calls queued so far, unless a drain is already posted.
  static void handOn(const std::shared_ptr<State>& self) {
    {
      std::lock_guard lock(self->pendingMutex);
      if (self->pending.empty() || self->drainPosted) return;
      self->drainPosted = true;
    }
    // Made here and moved in whole, so that no copy is left on this thread: a drop on the loop's
    // thread then lets go of everything there.
    std::function<void()> work = [posted = std::make_shared<PostedDrain>(self)] {
      posted->ran = true;
      drain(posted->state);
    };
    self->loop->perform(std::move(work));
  }

  // Runs where the loop dropped its work (on the thread that reset or ended it).
  void abandon() {
    std::deque<Pending> dropped;
    {
      std::lock_guard lock(pendingMutex);
      dropped.swap(pending);  // drainPosted stays set: nothing is posted to that loop again
    }
    if (!over.exchange(true)) detail::CurlEngine::shared().cancel(transferId);
    delegate.reset();
  }

  // Takes the calls one at a time, so a delegate that runs the loop inside a call (and so a later
  // drain) still sees them in order; calls that arrive once this drain has begun post another.
  static void drain(const std::shared_ptr<State>& self) {
    {
      std::lock_guard lock(self->pendingMutex);
      self->drainPosted = false;
    }
    for (;;) {
      Pending work;
      {
        std::lock_guard lock(self->pendingMutex);
        if (self->pending.empty()) return;
        work = std::move(self->pending.front());
        self->pending.pop_front();
      }
      work(self);
    }
  }
};

URLConnection::URLConnection() = default;

URLConnection::~URLConnection() = default;

std::shared_ptr<URLConnection> URLConnection::connectionWithRequest(const URLRequest& request,
                                                                    std::shared_ptr<URLConnectionDelegate> delegate) {
  std::shared_ptr<URLConnection> connection(new URLConnection());
  auto state = std::make_shared<State>();
  state->request = request;
  state->delegate = std::move(delegate);
  state->owner = connection;
  state->loop = &RunLoop::current();
  connection->state_ = state;

  detail::TransferHandlers handlers;
  handlers.onResponse = [state](const URLResponse& response) {
    state->deliver([response](URLConnectionDelegate& d, URLConnection& c) {
      d.connectionDidReceiveResponse(c, response);
    });
  };
  handlers.onData = [state](std::string_view bytes) {
    state->deliver([data = std::string(bytes)](URLConnectionDelegate& d, URLConnection& c) {
      d.connectionDidReceiveData(c, data);
    });
    return true;
  };
  handlers.onUploadProgress = [state](int64_t sent, int64_t expected) {
    int64_t delta = sent - state->totalWritten;
    state->totalWritten = sent;
    state->deliver([delta, sent, expected](URLConnectionDelegate& d, URLConnection& c) {
      d.connectionDidSendBodyData(c, delta, sent, expected);
    });
  };
  handlers.onComplete = [state](const std::optional<Error>& error) {
    if (error) {
      state->deliver([e = *error](URLConnectionDelegate& d, URLConnection& c) { d.connectionDidFailWithError(c, e); },
                     true);
    } else {
      state->deliver([](URLConnectionDelegate& d, URLConnection& c) { d.connectionDidFinishLoading(c); }, true);
    }
    State::handOn(state);
  };
  handlers.onTurnEnd = [state] { State::handOn(state); };
  state->transferId = detail::CurlEngine::shared().add(request, std::move(handlers));
  state->loop->expectWorkWithin(kReplyWatchSeconds);
  return connection;
}

void URLConnection::cancel() {
  if (!state_ || state_->over.exchange(true)) return;
  detail::CurlEngine::shared().cancel(state_->transferId);
  // Released on the owning loop: cancel is called there.
  state_->delegate.reset();
}

const URLRequest& URLConnection::originalRequest() const { return state_->request; }

std::optional<std::string> URLConnection::sendSynchronousRequest(const URLRequest& request, URLResponse* response,
                                                                 Error* error) {
  struct Wait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    URLResponse response;
    std::string body;
    std::optional<Error> error;
  };
  auto wait = std::make_shared<Wait>();
  detail::TransferHandlers handlers;
  handlers.onResponse = [wait](const URLResponse& r) {
    std::lock_guard lock(wait->mutex);
    wait->response = r;
  };
  handlers.onData = [wait](std::string_view bytes) {
    std::lock_guard lock(wait->mutex);
    wait->body.append(bytes);
    return true;
  };
  handlers.onComplete = [wait](const std::optional<Error>& e) {
    std::lock_guard lock(wait->mutex);
    wait->error = e;
    wait->finished = true;
    wait->done.notify_all();
  };
  detail::CurlEngine::shared().add(request, std::move(handlers));
  std::unique_lock lock(wait->mutex);
  wait->done.wait(lock, [&] { return wait->finished; });
  if (response) *response = wait->response;
  if (wait->error) {
    if (error) *error = *wait->error;
    return std::nullopt;
  }
  return std::move(wait->body);
}

}  // namespace platform
