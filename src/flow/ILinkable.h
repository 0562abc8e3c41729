#pragma once
// How a mode receives one collaborator (the board, a controller, a panel): the mode implements
// Link once per collaborator type and only stores the target.

namespace game {

template <typename T>
class ILinkable {
 public:
  virtual ~ILinkable() = default;
  virtual void Link(T* target) = 0;
};

}  // namespace game
