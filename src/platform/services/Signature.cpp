#include "platform/services/Signature.h"

#include <vector>

#if defined(MERGE_NETWORK) || defined(MERGE_SIGNATURES)
#include <sodium.h>
#endif

namespace engine {

#if defined(MERGE_NETWORK) || defined(MERGE_SIGNATURES)

namespace {

// Hexadecimal is tried only at exactly twice the expected length; otherwise, or when that fails,
// the text is read as base64. A 64-byte value has 128 hexadecimal digits but 88 base64 characters,
// so the forms cannot be confused.
std::optional<std::vector<unsigned char>> Decode(const std::string& text, std::size_t expected) {
  std::vector<unsigned char> bytes(expected);
  std::size_t length = 0;
  if (text.size() == expected * 2 &&
      sodium_hex2bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr) == 0 &&
      length == expected) {
    return bytes;
  }
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) == 0 &&
      length == expected) {
    return bytes;
  }
  return std::nullopt;
}

}  // namespace

// sodium_init gives 1 when already started, so repeated calls are fine and only a negative result
// means failure.
bool SignaturesAvailable() { return sodium_init() >= 0; }

bool VerifyDetachedSignature(std::string_view message, const std::string& signature, const std::string& publicKeyHex,
                             std::string& why) {
  if (sodium_init() < 0) {
    why = "the signature library could not start";
    return false;
  }
  const auto key = Decode(publicKeyHex, crypto_sign_PUBLICKEYBYTES);
  if (!key) {
    why = "the built-in public key is not 32 bytes of hexadecimal digits";
    return false;
  }
  const auto bytes = Decode(signature, crypto_sign_BYTES);
  if (!bytes) {
    why = "the signature is not 64 bytes of base64 or hexadecimal digits";
    return false;
  }
  if (crypto_sign_verify_detached(bytes->data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                  key->data()) != 0) {
    why = "the signature does not match the document";
    return false;
  }
  return true;
}

#else

bool SignaturesAvailable() { return false; }

bool VerifyDetachedSignature(std::string_view, const std::string&, const std::string&, std::string& why) {
  why = "this build cannot check signatures";
  return false;
}

#endif

}  // namespace engine
