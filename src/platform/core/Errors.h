#pragma once
// The two error kinds the game raises for programming mistakes: an identifier nobody
// implemented, and a required argument that was not given.
#include <stdexcept>
#include <string>

namespace engine {

class NotImplementedError : public std::logic_error {
 public:
  explicit NotImplementedError(const std::string& message) : std::logic_error(message) {}
};

class ArgumentNullError : public std::invalid_argument {
 public:
  explicit ArgumentNullError(const std::string& argumentName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + argumentName + "')"), _paramName(argumentName) {}
  const std::string& ParamName() const { return _paramName; }

 private:
  std::string _paramName;
};

}  // namespace engine
