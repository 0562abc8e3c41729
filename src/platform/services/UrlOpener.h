#pragma once
// Opening a link with the system (a mail link, the store page). The desktop window hands it to
// the system's handler, the browser opens a new tab; scripted and headless runs, and tests, log
// it instead, so no run ever starts a real mail program or browser by accident.
#include <string>
#include <vector>

namespace engine {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  virtual void OpenUrl(const std::string& url) = 0;
};

class RecordingUrlOpener final : public IUrlOpener {
 public:
  void OpenUrl(const std::string& url) override { _opened.push_back(url); }
  const std::vector<std::string>& Opened() const { return _opened; }

 private:
  std::vector<std::string> _opened;
};

// Writes "Link (logged, not opened): <url>" to the log instead of opening it.
class LoggingUrlOpener final : public IUrlOpener {
 public:
  void OpenUrl(const std::string& url) override;
};

// True when MERGE_OPEN_LINKS=log asks every host to log links instead of opening them (tests of
// the real window).
bool LinksAreOnlyLogged();

}  // namespace engine
