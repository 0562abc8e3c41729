/*
 * Builds the support mail and store links from the settings and hands them to the platform's URL
 * opener. Both entry points need a current instance and do nothing without one. An address is
 * checked before the opener sees it, and a rejected one is logged instead of opened. The settings
 * are copied into the instance, so a later change of the environment does not reach it.
 */
#include "services/WebUtils.h"

#include <cstdlib>

#include "platform/core/Current.h"
#include "platform/core/Log.h"

namespace game {

using engine::Log;

namespace {

// A setting quoted in a log line: control characters shown as "?", and not too long.
std::string Printable(const std::string& text) {
  std::string shown;
  // The unsigned type matters: as negative chars, the bytes of non-ASCII text would pass the test
  // below 0x20 and be shown as "?".
  for (unsigned char c : text.substr(0, 200)) shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  return text.size() > 200 ? shown + "..." : shown;
}

}  // namespace

WebUtilsSettings WebUtilsSettings::FromEnvironment(std::string applicationVersion) {
  WebUtilsSettings settings;
  if (const char* v = std::getenv("MERGE_SUPPORT_ADDRESS")) settings.supportAddress = v;
  if (const char* v = std::getenv("MERGE_STORE_PAGE_ADDRESS")) settings.storePageAddress = v;
  settings.applicationVersion = std::move(applicationVersion);
  return settings;
}

WebUtils::WebUtils(engine::IUrlOpener& opener, WebUtilsSettings settings)
    : _opener(opener), _settings(std::move(settings)) {}

std::string WebUtils::MyEscapeURL(const std::string& text) {
  static const char* const HEX = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : text) {
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (plain) {
      escaped += static_cast<char>(c);
    } else if (c == ' ') {
      escaped += '+';
    } else {
      escaped += '%';
      escaped += HEX[c >> 4];
      escaped += HEX[c & 15];
    }
  }
  // A literal plus is already "%2B" by now, so each "+" left stands for a space: "a +b" becomes
  // "a+%2Bb" and then "a%20%2Bb".
  std::string result;
  for (char c : escaped) {
    if (c == '+')
      result += "%20";
    else
      result += c;
  }
  return result;
}

bool WebUtils::IsValidMailAddress(const std::string& address) {
  const auto at = address.find('@');
  if (address.empty() || address.size() > 254 || at == std::string::npos || at == 0 || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string::npos) {
    return false;
  }
  // ContactUsLink inserts the address unescaped, so characters such as "?", "&" and "%", which
  // have a meaning inside a link, must not get through.
  for (unsigned char c : address) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-' || c == '+' || c == '@';
    if (!ok) return false;
  }
  return true;
}

bool WebUtils::IsValidStoreAddress(const std::string& address) {
  if (address.rfind("https://", 0) != 0 || address.size() <= 8 || address.size() > 2048) return false;
  for (unsigned char c : address) {
    if (c <= ' ' || c >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>') return false;
  }
  return true;
}

// Version 1.2 gives the body "app%20ver%3A1.2%0A%0A", which leaves the cursor room below the
// version line.
std::string WebUtils::ContactUsLink(const WebUtilsSettings& settings) {
  return "mailto:" + settings.supportAddress + "?subject=" + MyEscapeURL("Contact Us") +
         "&body=" + MyEscapeURL("app ver:" + settings.applicationVersion + "\n\n");
}

void WebUtils::SendContactUs() {
  WebUtils* self = engine::Current<WebUtils>::TryGet();
  if (self == nullptr) return;
  if (!IsValidMailAddress(self->_settings.supportAddress)) {
    Log::ErrorF(
        "The support mail address \"{}\" (MERGE_SUPPORT_ADDRESS) is not set or not a plain mail address; "
        "no mail is opened",
        Printable(self->_settings.supportAddress));
    return;
  }
  self->_opener.OpenUrl(ContactUsLink(self->_settings));
}

void WebUtils::OpenStorePage() {
  WebUtils* self = engine::Current<WebUtils>::TryGet();
  if (self == nullptr) return;
  if (!IsValidStoreAddress(self->_settings.storePageAddress)) {
    Log::ErrorF(
        "The store page address \"{}\" (MERGE_STORE_PAGE_ADDRESS) is not set or not an https: address; "
        "nothing is opened",
        Printable(self->_settings.storePageAddress));
    return;
  }
  self->_opener.OpenUrl(self->_settings.storePageAddress);
}

}  // namespace game
