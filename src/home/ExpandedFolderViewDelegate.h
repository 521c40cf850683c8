#pragma once
// Told when a folder opened in place has finished opening or closing.
namespace kestroval {

class ExpandedFolderView;

class ExpandedFolderViewDelegate {
 public:
  virtual ~ExpandedFolderViewDelegate() = default;
  virtual void folderFinishedOpening(ExpandedFolderView& folder) = 0;
  virtual void folderFinishedClosing(ExpandedFolderView& folder) = 0;
};

}  // namespace kestroval
