/*
 * Cells sit in one flat vector, and both templates turn coordinates into a position in it through
 * a private Index. Neighbours in y are adjacent in 2-D, and the layers of one cell are adjacent in
 * 3-D. A negative dimension allocates no cells, yet the width, height or depth is still reported
 * as given.
 */
#pragma once
// Fixed-size dense 2-D and 3-D arrays indexed [x, y] and [x, y, layer], the shapes the board
// keeps its cells in. Out-of-range indexes are a caller error (checked in debug builds only).
#include <cassert>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace game {

template <typename T>
class Array2D {
 public:
  Array2D() = default;
  Array2D(int width, int height) : _width(width), _height(height), _cells(Size(width, height)) {}
  Array2D(int width, int height, const T& fill) : _width(width), _height(height), _cells(Size(width, height), fill) {}

  int Width() const { return _width; }
  int Height() const { return _height; }
  // C#-style lengths: dimension 0 is the width, 1 the height.
  int GetLength(int dimension) const { return dimension == 0 ? _width : _height; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

  // The vector's own reference types let T be bool, where std::vector hands out proxies instead of
  // bool&.
  typename std::vector<T>::reference operator()(int x, int y) { return _cells[Index(x, y)]; }
  typename std::vector<T>::const_reference operator()(int x, int y) const { return _cells[Index(x, y)]; }

  void Fill(const T& value) { std::fill(_cells.begin(), _cells.end(), value); }

 private:
  // Clamping comes before the cast, so a negative side gives 0 cells and not a huge unsigned
  // count: Size(-1, 5) is 0.
  static std::size_t Size(int w, int h) { return static_cast<std::size_t>(w < 0 ? 0 : w) * (h < 0 ? 0 : h); }
  std::size_t Index(int x, int y) const {
    assert(Contains(x, y));
    // With height 5, (2, 3) maps to 2 * 5 + 3 = 13. A y of 5 would land in the next column, which
    // is why the assert checks both coordinates.
    return static_cast<std::size_t>(x) * _height + y;
  }
  int _width = 0;
  int _height = 0;
  std::vector<T> _cells;
};

template <typename T>
class Array3D {
 public:
  Array3D() = default;
  Array3D(int width, int height, int depth)
      : _width(width),
        _height(height),
        _depth(depth),
        _cells(static_cast<std::size_t>(width < 0 ? 0 : width) * (height < 0 ? 0 : height) * (depth < 0 ? 0 : depth)) {}

  int Width() const { return _width; }
  int Height() const { return _height; }
  int Depth() const { return _depth; }
  int GetLength(int dimension) const { return dimension == 0 ? _width : (dimension == 1 ? _height : _depth); }
  // Checks the cell only; the layer is left to the caller and to the assert in Index.
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }

  T& operator()(int x, int y, int layer) { return _cells[Index(x, y, layer)]; }
  const T& operator()(int x, int y, int layer) const { return _cells[Index(x, y, layer)]; }

 private:
  std::size_t Index(int x, int y, int layer) const {
    assert(Contains(x, y) && layer >= 0 && layer < _depth);
    // With height 5 and depth 3, (2, 3, 1) maps to (2 * 5 + 3) * 3 + 1 = 40.
    return (static_cast<std::size_t>(x) * _height + y) * _depth + layer;
  }
  int _width = 0;
  int _height = 0;
  int _depth = 0;
  std::vector<T> _cells;
};

}  // namespace game
