/*
 * Runs a window's touch handling, its gesture contests and its bookkeeping for layout, focus and
 * alerts. sendEvent enters each beginning touch in active_ with the recognisers found from the hit
 * view upwards, and enters those recognisers in tracking_. It then hands the event to the
 * recognisers and after them to the views. gestureStateChanged settles whether a recogniser may
 * start, must wait or fails, and recognizerFailed restarts those that waited. Recognisers stay in
 * tracking_ past their touches, until resetFinishedRecognizers runs with no touch left in active_.
 */
#include "platform/kit/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"

namespace platform {

namespace {
// Seconds from the end of one touch to the start of the next, and points between the two places.
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 40;

bool isActive(GestureRecognizerState s) {
  return s == GestureRecognizerState::Began || s == GestureRecognizerState::Changed;
}
bool isFinished(GestureRecognizerState s) {
  return s == GestureRecognizerState::Ended || s == GestureRecognizerState::Cancelled ||
         s == GestureRecognizerState::Failed;
}
}  // namespace

Window::Window(const Rect& frame) : View(frame) {}

std::shared_ptr<Window> Window::create() { return create(Screen::mainScreen().bounds()); }

std::shared_ptr<Window> Window::create(Rect frame) {
  auto w = View::make<Window>(frame);
  w->window_ = w.get();
  Application::sharedApplication().registerWindow(w);
  return w;
}

// Subviews are shared and may outlive the window, so their pointers to it are cleared before it
// goes.
Window::~Window() {
  window_ = nullptr;
  for (auto& sub : subviews()) sub->setWindowRecursively(nullptr);
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() {
  Application::sharedApplication().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

// Index 0 puts the new root behind whatever else the window already shows. Null only removes the
// old root.
void Window::setRootView(const std::shared_ptr<View>& view) {
  if (root_ == view) return;
  if (root_) root_->removeFromSuperview();
  root_ = view;
  if (view) {
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    insertSubviewAtIndex(view, 0);
  }
}

// An alert can raise the window but never lower it: level 0 becomes 2000, while 2500 stays 2500.
double Window::presentationLevel() const {
  for (const auto& alert : Application::sharedApplication().visibleAlerts())
    if (alert && alert->superview().get() == this) return std::max(level_, WindowLevel::Alert);
  return level_;
}

void Window::didAddSubview(View* subview) {
  View::didAddSubview(subview);
  keepAlertsInFront();
}

void Window::didReorderSubviews() {
  View::didReorderSubviews();
  keepAlertsInFront();
}

void Window::keepAlertsInFront() {
  // A hint, toast, popover or screen that arrives after an alert goes under it: the alerts stay on top in
  // the order they were shown, so the latest is the one a person sees and touches.
  if (raisingAlerts_) return;
  // Bringing an alert forward can come back here through didReorderSubviews; the flag ends that
  // recursion.
  raisingAlerts_ = true;
  const auto alerts = Application::sharedApplication().visibleAlerts();
  for (const auto& alert : alerts)
    if (alert && alert->superview().get() == this) bringSubviewToFront(alert);
  raisingAlerts_ = false;
}

// Requests made before the next turn share one layout pass. The weak pointer lets the window go
// away in the meantime.
void Window::scheduleLayout() {
  if (layoutScheduled_) return;
  layoutScheduled_ = true;
  std::weak_ptr<View> weak = weak_from_this();
  RunLoop::main().perform([weak] {
    auto self = std::static_pointer_cast<Window>(weak.lock());
    if (!self) return;
    // Cleared before the layout, so that a request made during it schedules another turn instead
    // of being lost.
    self->layoutScheduled_ = false;
    self->layoutIfNeeded();
  });
}

// Returns false only when the current responder refuses to resign, and then nothing changes. A
// null view just gives up the focus.
bool Window::makeFirstResponder(const std::shared_ptr<View>& view) {
  auto current = firstResponder();
  if (current == view) return true;
  if (current) {
    if (!current->canResignFirstResponder()) return false;
    // Moving between text inputs keeps the keyboard up.
    switchingFirstResponder_ = view && view->isTextInput();
    current->resignFirstResponder();
    switchingFirstResponder_ = false;
    if (firstResponder() == current) firstResponder_.reset();
  }
  firstResponder_ = view;
  if (view && view->isTextInput()) Application::sharedApplication().showKeyboard();
  return true;
}

// A view that is no longer the first responder changes nothing here, so a late call cannot take
// the focus from its successor.
void Window::clearFirstResponder(View* view) {
  if (firstResponder().get() != view) return;
  firstResponder_.reset();
  if (!switchingFirstResponder_ && view && view->isTextInput()) Application::sharedApplication().hideKeyboard();
}

// A touch that ended at 10.0 makes one starting at 10.3, 30 points away, count one higher; one
// starting at 10.4 counts as 1 again. A negative lastTapEnd_ means no touch has ended yet.
int Window::nextTapCount(const Touch& touch) {
  double dx = touch.location_.x - lastTapPoint_.x, dy = touch.location_.y - lastTapPoint_.y;
  if (lastTapEnd_ >= 0 && touch.timestamp_ - lastTapEnd_ <= kMultiTapInterval &&
      std::hypot(dx, dy) <= kMultiTapDistance)
    return lastTapCount_ + 1;
  return 1;
}

void Window::sendEvent(const Event& event) {
  auto keep = shared_from_this();
  if (Application::sharedApplication().isIgnoringInteractionEvents()) return;
  // Pending layout runs first, so the hit test sees current frames.
  layoutIfNeeded();
  for (const auto& touch : event.allTouches()) {
    touch->window_ = std::static_pointer_cast<Window>(keep);
    if (touch->phase_ == TouchPhase::Began) {
      touch->tapCount_ = nextTapCount(*touch);
      touch->view_ = hitTest(convertPointFromView(touch->location_, nullptr), &event);
      // Without a hit view the touch gets no entry in active_, so the loops below pass over its
      // later phases too.
      if (!touch->view_) continue;
      ActiveTouch a;
      a.touch = touch;
      for (View* v = touch->view_.get(); v; v = v->superview().get()) {
        for (const auto& g : v->gestureRecognizers()) {
          if (!g->isEnabled()) continue;
          if (auto d = g->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*g, *touch)) continue;
          a.recognizers.push_back(g);
          touch->recognizers_.push_back(g);
          // Listed once, however many touches the recogniser receives.
          if (std::find(tracking_.begin(), tracking_.end(), g) == tracking_.end()) tracking_.push_back(g);
        }
      }
      active_.push_back(std::move(a));
    }
  }

  // Recognisers first, then the views the touches started in.
  auto phaseOf = [](const Touch& t) { return t.phase_; };
  for (const auto& touch : event.allTouches()) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const ActiveTouch& a) { return a.touch == touch; });
    if (it == active_.end()) continue;
    // A copy, since a handler may change active_ while the loop runs.
    auto recognizers = it->recognizers;
    TouchSet one{touch};
    for (const auto& g : recognizers) {
      if (!g->isEnabled() || g->state() == GestureRecognizerState::Failed ||
          g->state() == GestureRecognizerState::Cancelled)
        continue;
      // A recogniser that has ended hears only of new touches, not of the rest of this one.
      if (g->state() == GestureRecognizerState::Ended && phaseOf(*touch) != TouchPhase::Began) continue;
      switch (phaseOf(*touch)) {
        case TouchPhase::Began: g->touchesBegan(one, event); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: g->touchesMoved(one, event); break;
        case TouchPhase::Ended: g->touchesEnded(one, event); break;
        case TouchPhase::Cancelled: g->touchesCancelled(one, event); break;
      }
    }
  }
  for (const auto& touch : event.allTouches()) {
    auto it = std::find_if(active_.begin(), active_.end(), [&](const ActiveTouch& a) { return a.touch == touch; });
    if (it == active_.end()) continue;
    // Read after all recognisers have had the event: if one of them has just claimed the touch,
    // the view was already sent touchesCancelled and must not get this phase as well.
    bool cancelled = it->viewCancelled;
    auto view = touch->view_;
    TouchSet one{touch};
    if (!cancelled && view) {
      switch (phaseOf(*touch)) {
        case TouchPhase::Began: view->touchesBegan(one, event); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: view->touchesMoved(one, event); break;
        case TouchPhase::Ended: view->touchesEnded(one, event); break;
        case TouchPhase::Cancelled: view->touchesCancelled(one, event); break;
      }
    }
    if (phaseOf(*touch) == TouchPhase::Ended || phaseOf(*touch) == TouchPhase::Cancelled) {
      // A cancelled touch leaves the record of the last tap as it was.
      if (phaseOf(*touch) == TouchPhase::Ended) {
        lastTapEnd_ = touch->timestamp_;
        lastTapPoint_ = touch->location_;
        lastTapCount_ = touch->tapCount_;
      }
      // Searched for again because the view's handler may have changed active_ and left the
      // earlier iterator invalid.
      auto again = std::find_if(active_.begin(), active_.end(), [&](const ActiveTouch& a) { return a.touch == touch; });
      if (again != active_.end()) active_.erase(again);
    }
  }
  if (active_.empty()) resetFinishedRecognizers();
}

// Resets and drops recognisers that are finished, or Possible with no touches and no pending
// start. The loop runs over a copy because it erases from tracking_.
void Window::resetFinishedRecognizers() {
  auto list = tracking_;
  for (const auto& g : list) {
    if (isFinished(g->state()) || (g->state() == GestureRecognizerState::Possible && !g->pending_ && g->touches_.empty())) {
      g->reset();
      tracking_.erase(std::remove(tracking_.begin(), tracking_.end(), g), tracking_.end());
    } else {
      // Touches that ended no longer count; the recogniser may still wait (for another tap).
      g->touches_.clear();
    }
  }
}

// A yes from either delegate is enough; each is asked with its own recogniser first.
bool Window::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
  if (auto d = a.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b))
    return true;
  if (auto d = b.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(b, a))
    return true;
  return false;
}

void Window::cancelViewTouchesFor(GestureRecognizer& g) {
  for (auto& a : active_) {
    if (a.viewCancelled) continue;
    bool involved = std::any_of(a.recognizers.begin(), a.recognizers.end(), [&](const auto& r) { return r.get() == &g; });
    if (!involved || !a.touch->view_) continue;
    // Set before the call, so the view hears of the cancel once. The touch stays in active_, and
    // its recognisers go on receiving it.
    a.viewCancelled = true;
    Event e;
    e.timestamp_ = Clock::currentTime();
    e.touches_ = {a.touch};
    a.touch->view_->touchesCancelled({a.touch}, e);
  }
}

// A start from Possible must pass every check below before state_ takes the new value; later
// changes, such as Began to Changed, are applied without a contest.
void Window::gestureStateChanged(GestureRecognizer& g, GestureRecognizerState from, GestureRecognizerState to) {
  auto keep = g.shared_from_this();
  // Drops any pending start before telling the others, so that recognizerFailed cannot start the
  // failed recogniser again.
  auto fail = [&](GestureRecognizer& r) {
    r.state_ = GestureRecognizerState::Failed;
    r.pending_.reset();
    recognizerFailed(r);
  };
  bool starting = from == GestureRecognizerState::Possible &&
                  (to == GestureRecognizerState::Began || to == GestureRecognizerState::Ended);
  if (starting) {
    if (auto d = g.delegate(); d && !d->gestureRecognizerShouldBegin(g)) return fail(g);
    // A control under the touch keeps its own single taps.
    for (auto& a : active_) {
      if (std::none_of(a.recognizers.begin(), a.recognizers.end(), [&](const auto& r) { return r.get() == &g; }))
        continue;
      // Each view from the hit view up to, but not including, the recogniser's own view may refuse
      // it.
      for (View* v = a.touch->view_.get(); v && v != g.view(); v = v->superview().get())
        if (!v->allowsGestureRecognizerFromAncestor(g)) return fail(g);
    }
    // Wait for the recognisers this one depends on.
    std::vector<std::shared_ptr<GestureRecognizer>> required;
    for (const auto& w : g.failureRequirements_)
      if (auto r = w.lock()) required.push_back(r);
    for (const auto& other : tracking_) {
      if (other.get() == &g) continue;
      auto dg = g.delegate();
      auto dother = other->delegate();
      if ((dg && dg->gestureRecognizerShouldRequireFailureOfGestureRecognizer(g, *other)) ||
          (dother && dother->gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(*other, g)))
        required.push_back(other);
    }
    for (const auto& r : required) {
      // A required recogniser that is already recognising, or has ended, settles the matter
      // against this one.
      if (isActive(r->state()) || r->state() == GestureRecognizerState::Ended) return fail(g);
    }
    for (const auto& r : required) {
      bool tracked = std::find(tracking_.begin(), tracking_.end(), r) != tracking_.end();
      if (tracked && r->state() == GestureRecognizerState::Possible) {
        // Take a single tap that requires a double tap to fail: when the finger lifts, the double
        // tap is still Possible, so Ended is kept here and no action runs. recognizerFailed
        // replays it once the double tap fails.
        g.pending_ = to;
        return;
      }
    }
    for (const auto& other : tracking_) {
      if (other.get() == &g) continue;
      // The recogniser already under way wins unless a delegate allows both.
      if (isActive(other->state()) && !simultaneous(g, *other)) return fail(g);
    }
    g.state_ = to;
    g.pending_.reset();
    // A copy, since failing one recogniser can start or reset others and so change tracking_.
    auto others = tracking_;
    for (const auto& other : others) {
      if (other.get() == &g || simultaneous(g, *other)) continue;
      if (other->state() == GestureRecognizerState::Possible) fail(*other);
    }
    if (g.cancelsTouchesInView()) cancelViewTouchesFor(g);
    g.runActions();
  } else if (to == GestureRecognizerState::Failed) {
    fail(g);
    return;
  } else {
    g.state_ = to;
    if (to != GestureRecognizerState::Possible) g.runActions();
  }
  // A recogniser may finish when no touch is down, with no sendEvent to clean up after it.
  if (active_.empty() && isFinished(g.state())) resetFinishedRecognizers();
}

// Waiting on A and B, a recogniser stays pending when A fails while B is tracked and Possible;
// when B fails too, it starts. The replay goes through gestureStateChanged, so all the checks are
// made afresh.
void Window::recognizerFailed(GestureRecognizer& failed) {
  auto others = tracking_;
  for (const auto& o : others) {
    if (!o->pending_) continue;
    bool waitsOnFailed = false, stillWaiting = false;
    for (const auto& w : o->failureRequirements_) {
      auto r = w.lock();
      if (!r) continue;
      if (r.get() == &failed) waitsOnFailed = true;
      else if (r->state() == GestureRecognizerState::Possible &&
               std::find(tracking_.begin(), tracking_.end(), r) != tracking_.end())
        stillWaiting = true;
    }
    if (!waitsOnFailed || stillWaiting) continue;
    GestureRecognizerState to = *o->pending_;
    o->pending_.reset();
    gestureStateChanged(*o, GestureRecognizerState::Possible, to);
  }
  if (active_.empty()) resetFinishedRecognizers();
}

}  // namespace platform
