#pragma once
// Links the game opens: the support mail and the store page. Both addresses are settings
// (empty unless configured), checked before use so a configured value can only ever open
// the kind of link it is meant for.
#include <string>

#include "platform/services/UrlOpener.h"

namespace game {

struct WebUtilsSettings {
  std::string supportAddress;    // e.g. support@example.com
  std::string storePageAddress;  // an https:// address
  std::string applicationVersion;
  // MERGE_SUPPORT_ADDRESS and MERGE_STORE_PAGE_ADDRESS from the environment.
  static WebUtilsSettings FromEnvironment(std::string applicationVersion);
};

class WebUtils final {
 public:
  WebUtils(engine::IUrlOpener& opener, WebUtilsSettings settings);

  // The main menu's feedback button: a prepared mail to the support address.
  static void SendContactUs();
  // The rating dialog's store link.
  static void OpenStorePage();
  // Standard URL escaping, with every "+" then replaced by "%20".
  static std::string MyEscapeURL(const std::string& text);
  static std::string ContactUsLink(const WebUtilsSettings& settings);

  static bool IsValidMailAddress(const std::string& address);
  static bool IsValidStoreAddress(const std::string& address);

 private:
  engine::IUrlOpener& _opener;
  WebUtilsSettings _settings;
};

}  // namespace game
