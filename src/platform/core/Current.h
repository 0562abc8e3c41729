#pragma once
// The application-wide instances (the scene, the tween engine, the clock, the profile, the
// ad manager, ...) are plain objects owned by whoever runs the application or the test.
// ScopedCurrent<T> owns one and makes it the current T for its lifetime, restoring the previous
// one afterwards, so every test gets fresh state and no test sees another's. Game code reaches
// the current instance with Current<T>::Get() (or a class's own static Instance()).
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace engine {

template <typename T>
class Current final {
 public:
  // The current instance, or null when none is installed.
  static T* TryGet() { return _instance; }
  // The current instance; a missing one is a setup mistake, reported loudly.
  static T& Get() {
    if (_instance == nullptr) {
      throw std::logic_error(std::string("no current instance of ") + typeid(T).name());
    }
    return *_instance;
  }
  static T* Exchange(T* next) { return std::exchange(_instance, next); }

 private:
  inline static T* _instance = nullptr;
};

// Installs an existing object as the current T (it must outlive the scope).
template <typename T>
class CurrentBinding final {
 public:
  explicit CurrentBinding(T& value) : _previous(Current<T>::Exchange(&value)) {}
  ~CurrentBinding() { Current<T>::Exchange(_previous); }
  CurrentBinding(const CurrentBinding&) = delete;
  CurrentBinding& operator=(const CurrentBinding&) = delete;

 private:
  T* _previous;
};

// Owns a T and installs it as the current T.
template <typename T>
class ScopedCurrent final {
 public:
  template <typename... Args>
  explicit ScopedCurrent(Args&&... args)
      : _value(std::forward<Args>(args)...), _previous(Current<T>::Exchange(&_value)) {}
  ~ScopedCurrent() { Current<T>::Exchange(_previous); }
  ScopedCurrent(const ScopedCurrent&) = delete;
  ScopedCurrent& operator=(const ScopedCurrent&) = delete;

  T& operator*() { return _value; }
  T* operator->() { return &_value; }
  T& Value() { return _value; }

 private:
  T _value;
  T* _previous;
};

}  // namespace engine
