#pragma once
// Opening a link with the system (a mail link, the store page). The desktop backend hands it
// to the system; the headless runner and tests record it.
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

}  // namespace engine
