#pragma once
// The host of the indoor maps screen, told the index of every map shown (to keep its picker in step).
namespace kestroval {

class IndoorMapIndex {
 public:
  virtual ~IndoorMapIndex() = default;
  virtual void setMapIndex(int index) = 0;
};

}  // namespace kestroval
