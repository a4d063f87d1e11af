/*
 * Holds process-wide settings for the application and screen, with the data path, opened links,
 * link opener and quit flag kept private to this code. The data directory is settled on first use
 * and the device id is stored inside it, so another directory has to be set before the id is asked
 * for. Links pass a scheme check, are recorded and then go to the replaceable opener or the
 * desktop. Quit only raises a flag for others to poll.
 */
#include "engine/core/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

extern char** environ;

namespace engine {
namespace {
std::string g_dataPath;
std::vector<std::string> g_opened;
std::function<bool(const std::string&)> g_opener;
bool g_quit = false;

// Hands the link to the desktop, without a shell: the URL is one argument, never a command.
bool SystemOpen(const std::string& url) {
  pid_t pid;
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  // posix_spawnp returns an error number directly, zero for success. True therefore means the
  // helper was launched, not that the link opened.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  return true;
}
}  // namespace

RuntimePlatform Application::platform = RuntimePlatform::Android;
NetworkReachability Application::internetReachability =
    NetworkReachability::ReachableViaLocalAreaNetwork;
int Application::targetFrameRate = 60;
bool Application::isFocused = true;
bool Application::isPaused = false;
bool Application::isPlaying = true;

std::string Application::identifier() { return TIDY_PACKAGE_ID; }
std::string Application::version() { return TIDY_VERSION_TEXT; }
int Application::buildNumber() { return TIDY_BUILD_NUMBER; }
std::string Application::productName() { return TIDY_TITLE; }

const std::string& Application::persistentDataPath() {
  // Empty means not chosen yet, so the default directory is created on the first ask.
  if (g_dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
  return g_dataPath;
}

void Application::SetPersistentDataPath(const std::string& dir) {
  // The path is kept even if creating the directory fails; the error_code overload reports that
  // without throwing.
  g_dataPath = dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("Can't create the data directory " + dir + ": " + ec.message());
}

std::string Application::DefaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An empty XDG_DATA_HOME counts as unset. Without HOME either, the base becomes ./.local/share
  // under the working directory.
  std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/share";
  return base + "/" + identifier();
}

bool Application::OpenURL(const std::string& url) {
  auto lower = url.substr(0, 8);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  if (!web || url.find_first_of(" \t\r\n") != std::string::npos) {
    Log::Warning("OpenURL refused (only http and https links open): " + url);
    return false;
  }
  // Recorded before opening, so the list includes links whose opener failed, but not refused ones.
  g_opened.push_back(url);
  return g_opener ? g_opener(url) : SystemOpen(url);
}

const std::vector<std::string>& Application::openedUrls() { return g_opened; }
void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
  g_opener = std::move(opener);
}

std::string Application::deviceUniqueIdentifier() {
  std::string path = persistentDataPath() + "/device_id";
  std::ifstream in(path);
  std::string id;
  // Only exactly 32 lowercase hex digits are accepted; a missing, shortened or altered file leads
  // to a new id that replaces it.
  if (in >> id && id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos)
    return id;
  std::random_device rd;
  static const char* kHex = "0123456789abcdef";
  id.clear();
  for (int i = 0; i < 32; ++i) id += kHex[rd() % 16];
  WriteFileAtomic(path, id + "\n");
  return id;
}

void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }

// The data path and the link opener survive a reset.
void Application::Reset() {
  platform = RuntimePlatform::Android;
  internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  targetFrameRate = 60;
  isFocused = true;
  isPaused = false;
  g_opened.clear();
  g_quit = false;
}

int Screen::width = 1080;
int Screen::height = 1920;
float Screen::dpi = 420;
Rect Screen::safeArea = {0, 0, 1080, 1920};

void Screen::Set(int w, int h, float d, Rect safe) {
  width = w;
  height = h;
  dpi = d;
  // The whole screen is used only when both safe dimensions are zero.
  safeArea = (safe.width == 0 && safe.height == 0) ? Rect{0, 0, float(w), float(h)} : safe;
}

}  // namespace engine
