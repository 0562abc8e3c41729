#pragma once
// The desktop's link opener: the system's handler for the link (the mail program, the browser),
// through SDL.
#include "platform/services/UrlOpener.h"

namespace engine {

class SdlUrlOpener final : public IUrlOpener {
 public:
  void OpenUrl(const std::string& url) override;
};

}  // namespace engine
