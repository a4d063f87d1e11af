// FirebaseStatus: the states of the analytics and remote-configuration facades. The names show
// in log lines and in the remote fetch's events, so they are spelled as they always were.
#pragma once
#include "engine/core/enum_names.h"

enum class FirebaseStatus {
  UnAvailable = 0,
  Checking = 1,
  Available = 2,
  Initialing = 3,
  Initialized = 4,
  Getting = 5,
  Completed = 6,
  Faulted = 7,
  Canceled = 8,
  TimeOut = 9,
  NoInternet = 10,
  UnkownError = 11,
  Success = 12,
  Fetching = 13,
  Pending = 14,
};
ENGINE_ENUM(FirebaseStatus, UnAvailable, Checking, Available, Initialing, Initialized, Getting,
            Completed, Faulted, Canceled, TimeOut, NoInternet, UnkownError, Success, Fetching,
            Pending);
