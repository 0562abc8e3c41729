#pragma once
// Detached Ed25519 signatures of downloaded documents, checked with libsodium (the desktop's, or
// the browser build's own WebAssembly build of it).
//
// The public key is 32 bytes written as 64 hexadecimal digits; a signature is 64 bytes written
// as standard base64 (88 characters) or as 128 hexadecimal digits.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whether `signature` is a valid signature of `message` by the key. `why` says what is wrong.
bool VerifyDetachedSignature(std::string_view message, const std::string& signature, const std::string& publicKeyHex,
                             std::string& why);

// Whether this build can check signatures at all.
bool SignaturesAvailable();

}  // namespace engine
