#pragma once
// The value of an up-down control with an edit that shows it, kept while the
// control itself does not exist yet, under the control's own rules: a position
// set is clamped to the range of that moment; changing the range leaves the
// position alone, and reading clamps it to the range of the moment of reading.

namespace tarvello {

class UpDownValue {
public:
  UpDownValue(int minimum, int maximum, int position);

  void SetPosition(int position) { position_ = Clamped(position); }
  // The position as the control reads it back.
  [[nodiscard]] int Position() const { return Clamped(position_); }
  // The position as last set (what the edit shows), also when outside the range now.
  [[nodiscard]] int StoredPosition() const { return position_; }
  void SetMin(int minimum) { minimum_ = minimum; }
  void SetMax(int maximum) { maximum_ = maximum; }
  [[nodiscard]] int Min() const { return minimum_; }
  [[nodiscard]] int Max() const { return maximum_; }

private:
  // A range may run backwards (minimum above maximum); a value beyond the
  // minimum's end becomes the minimum, any other outside value the maximum.
  [[nodiscard]] int Clamped(int value) const;

  int minimum_;
  int maximum_;
  int position_;
};

} // namespace tarvello
