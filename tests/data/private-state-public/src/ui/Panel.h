/*
 * Plain declarations that mix state under public, protected and private access, with struct
 * members public by default and class members private.
 */
#pragma once
#include <string>

class Button;

class Panel {
 public:
  Button* _buttonClose = nullptr;
  void Show();
  std::string title;

 protected:
  int _shownFrames = 0;

 private:
  bool _visible = false;
};

struct Score {
  int value = 0;
  int _best{0};
};

class Dialog : public Panel {
  int _step = 0;

 public:
  struct Row {
    float height = 0.0f;
  };
  void Open() { _step = 1; }
  float _fadeTime = 0.3f;
};
