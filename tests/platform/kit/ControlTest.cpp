/*
 * Drives controls with simulated touches and compares the events they send, the state they end in
 * and the calls their delegates get. Most touches go through the window, so hit testing, tracking
 * and gesture recognisers take part as well as the control itself. Order matters in many checks:
 * sentEvents and the recorded delegate calls are compared as whole sequences, so an extra or
 * swapped call fails the test.
 */
#include <gmock/gmock.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/SegmentedControl.h"
#include "platform/kit/Switch.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using KitTest = support::ScreenFixture;

using namespace platform;
using ::testing::ElementsAre;
namespace E = ControlEvents;

class ControlEventsTest : public support::ScreenFixture {
 protected:
  // The base fixture is built first, so `window` can already be used here. The button covers x 100
  // to 200 and y 100 to 140, with its centre at (150, 120), where the drags below begin.
  ControlEventsTest() {
    button = Button::create(Rect(100, 100, 100, 40));
    window->addSubview(button);
  }
  std::shared_ptr<Button> button;
};

TEST_F(ControlEventsTest, TapSendsDownThenUpInside) {
  int fired = 0;
  button->addTargetActionForControlEvents([&](Control&) { ++fired; }, E::TouchUpInside);
  auto hit = Touches::tap(*button);
  EXPECT_EQ(hit, button);
  EXPECT_THAT(button->sentEvents(), ElementsAre(E::TouchDown, E::TouchUpInside));
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlEventsTest, DragOutSendsExitAndUpOutside) {
  std::vector<bool> highlighted;
  // One handler serves both events of the mask. It notes the highlight at the time of each call,
  // which shows that the highlight is already off when the first drag outside is reported.
  button->addTargetActionForControlEvents([&](Control& c) { highlighted.push_back(c.isHighlighted()); },
                                          E::TouchDragInside | E::TouchDragOutside);
  auto t = Touches::begin(*window, {150, 120});
  EXPECT_TRUE(button->isHighlighted());
  Touches::move(*window, t, {160, 120});                          // still inside
  // The button ends at 120 + 20 = 140, and tracking still counts as inside for kTrackingSlop
  // beyond that; the extra 5 gets past it. Crossing sends two events, the exit and then a drag
  // outside, while the next move sends only the drag.
  Touches::move(*window, t, {150, 120 + 20 + Control::kTrackingSlop + 5});  // beyond the slop
  Touches::move(*window, t, {150, 400});
  Touches::end(*window, t);
  EXPECT_THAT(button->sentEvents(), ElementsAre(E::TouchDown, E::TouchDragInside, E::TouchDragExit,
                                                E::TouchDragOutside, E::TouchDragOutside, E::TouchUpOutside));
  EXPECT_THAT(highlighted, ElementsAre(true, false, false));
}

TEST_F(ControlEventsTest, DragBackInSendsEnterAndUpInside) {
  auto t = Touches::begin(*window, {150, 120});
  Touches::move(*window, t, {150, 400});
  // Coming back mirrors leaving: the enter event precedes the drag inside for the same move. The
  // release then counts as inside, so straying out does not spoil the tap.
  Touches::move(*window, t, {150, 125});
  Touches::end(*window, t);
  EXPECT_THAT(button->sentEvents(), ElementsAre(E::TouchDown, E::TouchDragExit, E::TouchDragOutside,
                                                E::TouchDragEnter, E::TouchDragInside, E::TouchUpInside));
}

TEST_F(ControlEventsTest, CancelSendsTouchCancel) {
  auto t = Touches::begin(*window, {150, 120});
  // A cancelled touch sends neither of the up events, so an action tied to TouchUpInside does not
  // run, yet the highlight must still be cleared.
  Touches::cancel(*window, t);
  EXPECT_THAT(button->sentEvents(), ElementsAre(E::TouchDown, E::TouchCancel));
  EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlEventsTest, HandlersOfGoneTargetsAndRemovedHandlersDoNotRun) {
  int a = 0, b = 0;
  auto target = std::make_shared<int>(0);
  // The control must not keep `target` alive. Once the test drops its only reference, this handler
  // falls silent without being removed, whereas the handler below has no target and is removed by
  // its id.
  button->addTargetActionForControlEvents(target, [&](Control&) { ++a; }, E::TouchUpInside);
  int id = button->addTargetActionForControlEvents([&](Control&) { ++b; }, E::AllTouchEvents);
  Touches::tap(*button);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);  // down and up inside
  target.reset();
  button->removeTargetAction(id);
  Touches::tap(*button);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST_F(ControlEventsTest, ButtonTitlesFallBackToNormalPerState) {
  button->setTitleForState("Add", ControlState::Normal);
  button->setTitleForState("Adding", ControlState::Highlighted);
  // Selected gets a colour but no title, so the two fall back separately: the selected button
  // shows its own red with the normal title "Add".
  button->setTitleColorForState(Color::redColor(), ControlState::Selected);
  EXPECT_EQ(button->currentTitle(), "Add");
  button->setHighlighted(true);
  EXPECT_EQ(button->currentTitle(), "Adding");
  EXPECT_EQ(button->titleLabel()->text(), "Adding");
  button->setHighlighted(false);
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "Add");
  EXPECT_EQ(button->currentTitleColor(), Color::redColor());
  EXPECT_EQ(button->titleForState(ControlState::Disabled), std::optional<std::string>("Add"));
  auto empty = Button::create();
  // With no normal title to fall back on, the result is no value rather than an empty title.
  EXPECT_EQ(empty->titleForState(ControlState::Normal), std::nullopt);
}

TEST_F(ControlEventsTest, ButtonSizeFitsTitleImageAndInsets) {
  button->setTitleForState("Download", ControlState::Normal);
  auto icon = Image::imageWithColor(Color::redColor(), {20, 20}, 2);
  button->setImageForState(icon, ControlState::Normal);
  button->setContentEdgeInsets({5, 10, 5, 10});
  Size title = button->titleLabel()->sizeThatFits({0, 0});
  Size fit = button->sizeThatFits({0, 0});
  // The width is the image's 20, the title and the side insets of 10 + 10; the height is the
  // taller of image and title plus 5 + 5. Both are rounded up.
  EXPECT_EQ(fit.width, std::ceil(20 + title.width + 20));
  EXPECT_EQ(fit.height, std::ceil(std::max(20.0, title.height) + 10));
  // At exactly the fitted size there is no spare room to share out, so the image begins at the
  // left inset, 10, and the title directly after it at 10 + 20 = 30. The tolerance covers the
  // rounding.
  button->setFrame(Rect(0, 0, fit.width, fit.height));
  button->layoutIfNeeded();
  EXPECT_NEAR(button->imageView()->frame().origin.x, 10, 0.5);
  EXPECT_NEAR(button->titleLabel()->frame().origin.x, 30, 0.5);
}

TEST_F(ControlEventsTest, ASingleTapRecogniserAboveLeavesTheButtonItsTap) {
  int taps = 0;
  // The recogniser sits on the window, above the button, and so could claim the same touch. The
  // button's tap must win, while a tap on the empty window still reaches the recogniser.
  window->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
  Touches::tap(*button);
  EXPECT_THAT(button->sentEvents(), ElementsAre(E::TouchDown, E::TouchUpInside));
  EXPECT_EQ(taps, 0);
  Touches::tap(*window, {10, 500});
  EXPECT_EQ(taps, 1);
}

TEST_F(KitTest, SwitchFlipsOnTapOnlyAndKeepsItsSize) {
  auto sw = Switch::create(Rect(10, 10, 200, 200));
  // The requested 200 by 200 is ignored, since a switch has one fixed size.
  EXPECT_EQ(sw->frame().size, Switch::kSize);
  window->addSubview(sw);
  int changes = 0;
  sw->addTargetActionForControlEvents([&](Control&) { ++changes; }, E::ValueChanged);
  // Setting the value from code sends no ValueChanged; only the tap below does. A handler that
  // sets the switch therefore cannot set itself off again.
  sw->setOnAnimated(true, true);
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(changes, 0);
  Touches::tap(*sw);
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(changes, 1);
}

TEST_F(KitTest, SegmentedControlSelectsTheTappedSegment) {
  auto seg = SegmentedControl::createWithItems({"Day", "Track", "Mine"});
  seg->setFrame(Rect(0, 100, 300, 30));
  window->addSubview(seg);
  seg->setEnabledForSegmentAtIndex(false, 2);
  int changes = 0;
  seg->addTargetActionForControlEvents([&](Control&) { ++changes; }, E::ValueChanged);
  // Three segments share 300, so each is 100 wide: x 150 falls in segment 1 and x 250 in segment
  // 2.
  Touches::tap(*window, {150, 115});
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  Touches::tap(*window, {150, 115});  // the same segment again changes nothing
  Touches::tap(*window, {250, 115});  // disabled
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  EXPECT_EQ(changes, 1);
  // The selection follows its segment, not its number: "Track" stays selected and moves from 1 to
  // 0.
  seg->removeSegmentAtIndexAnimated(0, false);
  EXPECT_EQ(seg->selectedSegmentIndex(), 0);
  EXPECT_EQ(seg->titleForSegmentAtIndex(0), "Track");
}

TEST_F(KitTest, PageControlStepsTowardTheTappedSide) {
  auto pc = PageControl::create(Rect(0, 0, 320, 37));
  pc->setNumberOfPages(3);
  window->addSubview(pc);
  // The right side steps forward from page 0 to 1, then 2, and the third tap stays at the last
  // page.
  Touches::tap(*window, {300, 18});
  Touches::tap(*window, {300, 18});
  Touches::tap(*window, {300, 18});
  EXPECT_EQ(pc->currentPage(), 2);
  Touches::tap(*window, {10, 18});
  EXPECT_EQ(pc->currentPage(), 1);
  // Out of range values are pulled back to the last page, and lowering the number of pages pulls
  // the current page back in the same way.
  pc->setCurrentPage(99);
  EXPECT_EQ(pc->currentPage(), 2);
  pc->setNumberOfPages(1);
  EXPECT_EQ(pc->currentPage(), 0);
}

namespace {
// Logs every delegate call in order. `allowChange` and `allowEnd` set the answers to the
// questions, so a test can refuse an edit or keep the field from ending; beginning and Return are
// always allowed.
struct TextFieldRecorder : TextFieldDelegate {
  std::vector<std::string> calls;
  bool allowChange = true;
  bool allowEnd = true;
  // The comma operator logs the call first and then returns the value after it.
  bool textFieldShouldBeginEditing(TextField&) override { return calls.push_back("shouldBegin"), true; }
  void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override { return calls.push_back("shouldEnd"), allowEnd; }
  void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
  bool textFieldShouldChangeCharactersInRangeReplacementString(TextField&, TextRange r, const std::string& s) override {
    calls.push_back("change " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
    return allowChange;
  }
  bool textFieldShouldReturn(TextField&) override { return calls.push_back("return"), true; }
};
}  // namespace

TEST_F(KitTest, TextFieldEditsThroughItsDelegateAndShowsTheKeyboard) {
  auto field = TextField::create(Rect(10, 10, 200, 30));
  window->addSubview(field);
  auto delegate = std::make_shared<TextFieldRecorder>();
  field->setDelegate(delegate);
  std::vector<std::string> notes;
  auto show = NotificationCenter::defaultCenter().addObserver(kKeyboardWillShowNotification, nullptr,
                                                              [&](const Notification& n) { notes.push_back(n.name); });
  auto hide = NotificationCenter::defaultCenter().addObserver(kKeyboardWillHideNotification, nullptr,
                                                              [&](const Notification& n) { notes.push_back(n.name); });
  // Refused before the delegate is asked, as the log begins with "shouldBegin".
  EXPECT_FALSE(field->insertText("x"));  // not editing yet
  Touches::tap(*field);
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(Application::sharedApplication().keyboardFrame().has_value());
  // The é takes two bytes but is one character. Deleting it is reported as range 1,1, so ranges
  // count characters and not bytes.
  EXPECT_TRUE(field->insertText("h\xC3\xA9"));
  EXPECT_TRUE(field->deleteBackward());
  delegate->allowChange = false;
  EXPECT_FALSE(field->insertText("!"));
  EXPECT_EQ(field->text(), "h");
  delegate->allowEnd = false;
  // The delegate's refusal keeps the field in editing: "shouldEnd" is logged without a "didEnd",
  // and the keyboard posts no hide notification.
  EXPECT_FALSE(field->resignFirstResponder());
  delegate->allowEnd = true;
  int exits = 0;
  field->addTargetActionForControlEvents([&](Control&) { ++exits; }, E::EditingDidEndOnExit);
  // With the exit handler attached, Return asks the delegate, fires the handler once and ends
  // editing through the same shouldEnd and didEnd steps as any other ending.
  field->pressReturnKey();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(Application::sharedApplication().keyboardFrame().has_value());
  EXPECT_THAT(delegate->calls, ElementsAre("shouldBegin", "didBegin", "change 0,0 'h\xC3\xA9'", "change 1,1 ''",
                                           "change 1,0 '!'", "shouldEnd", "return", "shouldEnd", "didEnd"));
  EXPECT_THAT(notes, ElementsAre(kKeyboardWillShowNotification, kKeyboardWillHideNotification));
}

// A text wider than its field is one line: at rest it runs to the field's end and ends in an ellipsis,
// never cut at a hyphen where a wrapped first line would end; being edited it shows its end.
TEST_F(KitTest, ALongTextEndsInAnEllipsisAtRestAndShowsItsEndWhileEdited) {
  const std::string address = "dana@kestrel-works.example";
  auto field = TextField::create(Rect(10, 10, 150, 30));
  field->setFont(Font::systemFontOfSize(15));
  window->addSubview(field);
  field->setText(address);
  const Rect r = field->textRectForBounds(field->bounds());
  // The case means something only if the text is really too wide for the field, so the test stops
  // here when the font makes it fit.
  ASSERT_GT(TextLayout::sizeOfLine(address, field->font()).width, r.size.width);
  // Where a wrapped first line would break. The resting line has to reach further than this plus
  // an ellipsis.
  const double toHyphen = TextLayout::sizeOfLine("dana@kestrel-", field->font()).width;
  const double ellipsis = TextLayout::sizeOfLine("\u2026", field->font()).width;

  auto rest = field->shownLine();
  ASSERT_TRUE(rest.layout);
  EXPECT_EQ(rest.layout->lineCount(), 1);
  EXPECT_TRUE(rest.layout->isTruncated());
  // The line runs on past the hyphen up to the field's end, less than the ellipsis and one letter.
  EXPECT_GT(rest.layout->size().width, toHyphen + ellipsis);
  EXPECT_GT(rest.layout->size().width, r.size.width - 2 * ellipsis);
  EXPECT_LE(rest.layout->size().width, r.size.width + 0.5);

  field->becomeFirstResponder();
  auto edited = field->shownLine();
  ASSERT_TRUE(edited.layout);
  EXPECT_EQ(edited.layout->lineCount(), 1);
  EXPECT_FALSE(edited.layout->isTruncated());
  // The line is wider than the field, so its origin moves left of the text area until its right
  // end meets the area's right edge.
  EXPECT_NEAR(edited.origin.x + edited.layout->size().width, r.maxX(), 0.5);
  // Editing has to end first, or shownLine would still give the edited form.
  field->resignFirstResponder();

  // A text that fits shows whole from the field's start.
  field->setText("dana@kw.example");
  auto fits = field->shownLine();
  EXPECT_FALSE(fits.layout->isTruncated());
  EXPECT_EQ(fits.origin.x, r.origin.x);
}

TEST_F(KitTest, MovingBetweenFieldsKeepsTheKeyboardUp) {
  auto a = TextField::create(Rect(0, 0, 100, 30));
  auto b = TextField::create(Rect(0, 40, 100, 30));
  window->addSubview(a);
  window->addSubview(b);
  int hides = 0;
  auto hide = NotificationCenter::defaultCenter().addObserver(kKeyboardWillHideNotification, nullptr,
                                                              [&](const Notification&) { ++hides; });
  a->becomeFirstResponder();
  // The keyboard passes straight from `a` to `b`: the first field ends editing, but no hide is
  // posted until endEditing leaves the window without a first responder.
  b->becomeFirstResponder();
  EXPECT_FALSE(a->isEditing());
  EXPECT_TRUE(b->isEditing());
  EXPECT_EQ(hides, 0);
  window->endEditing(true);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(window->firstResponder(), nullptr);
}

// A button with only a normal background picture shows it faded while disabled, as its image is.
TEST_F(KitTest, DisabledButtonFadesItsOnlyBackgroundPicture) {
  struct Case {
    bool enabled;
    bool ownDisabledPicture;
    // Full strength is 1.0 and half faded is 0.5. White and red both have a full red channel, so
    // only green tells them apart: it is 1 - red, 0 for a solid picture and 0.5 for a faded one.
    double red;  // of a red picture over white
  };
  // The last case shows that fading belongs to the fallback: a picture set for the disabled state
  // is drawn at full strength.
  const Case cases[] = {{true, false, 1.0}, {false, false, 0.5}, {false, true, 1.0}};
  for (const auto& c : cases) {
    auto back = View::create(Rect(0, 0, 100, 40));
    back->setBackgroundColor(Color::whiteColor());
    auto button = Button::create(Rect(0, 0, 100, 40));
    button->setBackgroundImageForState(Image::imageWithColor(Color::redColor(), {10, 10}), ControlState::Normal);
    if (c.ownDisabledPicture)
      button->setBackgroundImageForState(Image::imageWithColor(Color::redColor(), {10, 10}), ControlState::Disabled);
    button->setEnabled(c.enabled);
    back->addSubview(button);
    auto img = back->snapshot(1);
    // The middle of the 100 by 40 button, well away from its edges.
    Color pixel = img->colorAtPixel(50, 20);
    EXPECT_NEAR(pixel.green(), 1 - c.red, 0.02) << c.enabled << c.ownDisabledPicture;
    EXPECT_NEAR(pixel.red(), 1, 0.02);
  }
}
