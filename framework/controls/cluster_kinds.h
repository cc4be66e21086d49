// The two kinds of cluster: TCheckBoxes, where each item is one bit of Value (item k is bit
// 2 to the power k) drawn as "[X]", and TRadioButtons, where Value is the index of the one chosen
// item, drawn as "(•)", which follows the keyboard focus.
#pragma once

#include "framework/controls/cluster.h"

class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  bool Mark(int item) override;
  void Press(int item) override;
};

class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;

  void Draw() override;
  bool Mark(int item) override;
  void Press(int item) override;
  void MovedTo(int item) override;
  // Sel follows the chosen item.
  void SetData(const void* rec) override;
};
