// IMud: told once by each dirt spot when it has been cleaned.
#pragma once

class IMud {
 public:
  virtual ~IMud() = default;
  virtual void AddMud() = 0;
};
