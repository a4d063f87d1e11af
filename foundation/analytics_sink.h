// AnalyticsSink: the foundation's door to the analytics facade of the services layer, which
// installs itself when its library loads. The user record mirrors its values through it.
#pragma once
#include <functional>
#include <string>

class AnalyticsSink {
 public:
  using SetUserFn = std::function<void(const std::string& title, const std::string& value)>;
  // The facade's user-property call; an empty function removes it (tests put their own).
  static void InstallSetUser(SetUserFn fn);
  static const SetUserFn& setUser();
  // Nothing happens while no facade is installed.
  static void SetUser(const std::string& title, const std::string& value);
};
