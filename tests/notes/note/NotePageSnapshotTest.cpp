// The ruled page as a person sees it: a line under every text line down past the last one, the lines
// moving with the text when it scrolls, and a long note kept for a person to look at.
#include <gtest/gtest.h>

#include <cmath>

#include "NotesFixture.h"
#include "notes/note/NoteView.h"
#include "notes/note/NoteViewController.h"
#include "platform/graphics/Image.h"
#include "support/KeptSnapshot.h"

namespace {

using kestroval::NoteView;

class NotePageSnapshotTest : public notestest::NotesFixture {};

TEST_F(NotePageSnapshotTest, LinesFollowTheFontsLineHeightAcrossContentAndOneMoreScreen) {
  auto page = NoteView::create(platform::Rect(0, 0, 320, 400));
  page->setFont(platform::Font::systemFontOfSize(18));
  const double lineHeight = page->font().lineHeight();
  auto expected = [&] {
    std::vector<double> ys;
    const int count = static_cast<int>((page->contentSize().height + 400) / lineHeight);
    for (int i = 1; i < count; ++i) ys.push_back(std::ceil(i * lineHeight + NoteView::kLineOffset));
    return ys;
  };
  EXPECT_EQ(page->ruledLineYs(), expected());
  page->setText(std::string(60, 'x') + "\n" + std::string(40, '\n') + "end");
  EXPECT_GT(page->contentSize().height, 400);
  EXPECT_EQ(page->ruledLineYs(), expected());
  EXPECT_GT(page->ruledLineYs().back(), page->contentSize().height);
  EXPECT_EQ(page->marginLineInset(), NoteView::kDefaultMarginLineInset);

  const int before = page->redrawCount();
  page->setContentOffset({0, 120});
  EXPECT_GT(page->redrawCount(), before);
}

TEST_F(NotePageSnapshotTest, ALongNoteOnTheRuledPage) {
  openGuideLogging();
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "Line " + std::to_string(i) + " of a long note about the keynote\n";
  storeNote(1, "3", text, 1000);
  auto editor = kestroval::NoteViewController::create();
  editor->setupWithParameters({{"objectType", "1"}, {"objectID", "3"}});
  main->pushViewControllerAnimated(editor, false);
  settle();
  auto page = editor->noteTextView();
  EXPECT_GT(page->contentSize().height, page->bounds().size.height);
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "note-editor-long.png");
  // A ruled line is drawn in the theme's keyline colour: the page is not blank between the lines.
  const double firstLine = page->ruledLineYs().front();
  auto inWindow = page->convertPointToView({200, firstLine}, nullptr);
  auto lineColor = shot->colorAtPixel(static_cast<int>(inWindow.x * shot->scale()), static_cast<int>(inWindow.y * shot->scale()));
  auto between = page->convertPointToView({310, firstLine + 8}, nullptr);
  auto paper = shot->colorAtPixel(static_cast<int>(between.x * shot->scale()), static_cast<int>(between.y * shot->scale()));
  EXPECT_NE(lineColor, paper);

  page->setContentOffset({0, 300});
  auto scrolled = window->snapshot();
  support::keepSnapshot(*scrolled, "note-editor-long-scrolled.png");
}

}  // namespace
