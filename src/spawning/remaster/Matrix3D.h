#pragma once
// A resizable three-dimensional array for the layered board: width x height x depth cells, each
// empty (a value-initialised T) until something is stored. Indexing outside the array throws
// std::out_of_range; Insert grows the array instead.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"

namespace game {

struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;
  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr bool operator==(const Vector3Int&) const = default;
};

template <typename T>
class Matrix3D {
 public:
  // The storage: cells x-major, then y, then z (index = (x * height + y) * depth + z).
  struct Array {
    int width = 0;
    int height = 0;
    int depth = 0;
    std::vector<T> cells;
  };

  // Empty: 0 x 0 x 0.
  Matrix3D() = default;
  Matrix3D(int width, int height, int depth) { arr = MakeArray(width, height, depth); }
  // Around an existing array (copied); none is an argument error naming "arr".
  explicit Matrix3D(const Array* existing) {
    if (existing == nullptr) throw engine::ArgumentNullError("arr");
    if (existing->width < 0 || existing->height < 0 || existing->depth < 0 ||
        existing->cells.size() != static_cast<std::size_t>(existing->width) * existing->height * existing->depth) {
      throw std::invalid_argument("arr: the cells do not fill its width x height x depth");
    }
    arr = *existing;
  }

  Array arr;

  int Width() const { return arr.width; }
  int Height() const { return arr.height; }
  int Depth() const { return arr.depth; }

  T& operator()(int x, int y, int z) { return arr.cells[Index(x, y, z)]; }
  const T& operator()(int x, int y, int z) const { return arr.cells[Index(x, y, z)]; }
  T& operator[](Vector3Int i) { return (*this)(i.x, i.y, i.z); }
  const T& operator[](Vector3Int i) const { return (*this)(i.x, i.y, i.z); }

  bool Contains(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < arr.width && y < arr.height && z < arr.depth;
  }

  // Stores `o` at (x, y, z), growing the array first on every axis the index lies beyond.
  void Insert(int x, int y, int z, T o) {
    if (x < 0 || y < 0 || z < 0) throw std::out_of_range(IndexText(x, y, z));
    const int ex = x >= arr.width ? x - arr.width + 1 : 0;
    const int ey = y >= arr.height ? y - arr.height + 1 : 0;
    const int ez = z >= arr.depth ? z - arr.depth + 1 : 0;
    if (ex > 0 || ey > 0 || ez > 0) Extend(ex, ey, ez);
    (*this)(x, y, z) = std::move(o);
  }

  // Calls the action for every index, x outermost, then y, then z.
  void Iterate(const std::function<void(int, int, int)>& action) const {
    for (int x = 0; x < arr.width; ++x) {
      for (int y = 0; y < arr.height; ++y) {
        for (int z = 0; z < arr.depth; ++z) action(x, y, z);
      }
    }
  }

  // A container of the same size, all empty.
  template <typename U = T>
  Matrix3D<U> CreateEmptyCopy() const {
    return Matrix3D<U>(arr.width, arr.height, arr.depth);
  }

  // Larger by x, y and z; every entry keeps its index.
  void Extend(int x, int y, int z) {
    if (x < 0 || y < 0 || z < 0) throw std::invalid_argument("Extend takes no negative growth");
    Array grown = MakeArray(arr.width + x, arr.height + y, arr.depth + z);
    for (int i = 0; i < arr.width; ++i) {
      for (int j = 0; j < arr.height; ++j) {
        for (int k = 0; k < arr.depth; ++k) {
          grown.cells[(static_cast<std::size_t>(i) * grown.height + j) * grown.depth + k] =
              std::move(arr.cells[Index(i, j, k)]);
        }
      }
    }
    arr = std::move(grown);
  }

  [[noreturn]] void Shrink() { throw engine::NotImplementedError("Matrix3D.Shrink"); }

 private:
  static Array MakeArray(int width, int height, int depth) {
    if (width < 0 || height < 0 || depth < 0) throw std::invalid_argument("Matrix3D sizes are not negative");
    Array a;
    a.width = width;
    a.height = height;
    a.depth = depth;
    a.cells.resize(static_cast<std::size_t>(width) * height * depth);
    return a;
  }
  static std::string IndexText(int x, int y, int z) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
  }
  std::size_t Index(int x, int y, int z) const {
    if (!Contains(x, y, z)) throw std::out_of_range(IndexText(x, y, z) + " lies outside the array");
    return (static_cast<std::size_t>(x) * arr.height + y) * arr.depth + z;
  }
};

// Something that holds its elements in a three-dimensional container. Nothing implements it yet.
template <typename T>
class IGridEntity {
 public:
  virtual ~IGridEntity() = default;
  virtual Matrix3D<T>& Value() = 0;
  virtual void SetValue(Matrix3D<T> value) = 0;
};

}  // namespace game
