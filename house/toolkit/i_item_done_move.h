// IItemDoneMove: told each time a drag item has landed on its target.
#pragma once

class IItemDoneMove {
 public:
  virtual ~IItemDoneMove() = default;
  virtual void ItemDoneMove() = 0;
};
