// The writer that takes the saves off the frame: what it writes, in which order, what a read sees
// meanwhile, and the mode without a thread.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/FileWriter.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Current.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using engine::FileWriter;
using engine::FileWriterOptions;
using testsupport::Slurp;
using testsupport::TempFolder;

namespace {

// A disk whose writes can be held back, recording each write as "name=text".
class HeldDisk {
 public:
  FileWriterOptions Options(FileWriterOptions::Mode mode = FileWriterOptions::Mode::Thread) {
    FileWriterOptions options;
    options.mode = mode;
    options.replaceFile = [this](const fs::path& path, std::string_view text, std::string* error) {
      std::unique_lock<std::mutex> lock(_mutex);
      _started.push_back(path.filename().string() + "=" + std::string(text));
      _threads.push_back(std::this_thread::get_id());
      _changed.notify_all();
      _changed.wait(lock, [this] { return !_held; });
      if (_failing) {
        engine::Log::Error("Cannot write file \"" + path.string() + "\": the disk is full");
        return false;
      }
      lock.unlock();
      return engine::AtomicWriteFile(path, text, error);
    };
    return options;
  }
  void Hold() {
    Set([this] { _held = true; });
  }
  void Release() {
    Set([this] { _held = false; });
  }
  void Fail(bool failing) {
    Set([this, failing] { _failing = failing; });
  }
  // Waits until `count` writes have started.
  void WaitForStarted(std::size_t count) {
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait(lock, [&] { return _started.size() >= count; });
  }
  std::vector<std::string> Started() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _started;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _threads;
  }

 private:
  template <typename F>
  void Set(F change) {
    std::lock_guard<std::mutex> lock(_mutex);
    change();
    _changed.notify_all();
  }
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::string> _started;
  std::vector<std::thread::id> _threads;
  bool _held = false;
  bool _failing = false;
};

}  // namespace

// One file being written, more asked for meanwhile: each waiting file keeps its place in the
// order and is written once with its newest text; reads see the newest text all along.
TEST(FileWriter, WritesTheNewestTextOfEachFileInTheOrderAskedFor) {
  TempFolder folder;
  HeldDisk disk;
  FileWriter writer(disk.Options());
  const fs::path a = folder / "a.json", b = folder / "b.json", c = folder / "c.json";

  disk.Hold();
  writer.Write(a, "a1");
  writer.Write(b, "b1");
  writer.HandOver();
  disk.WaitForStarted(1);  // a1 is being written, b1 waits
  EXPECT_TRUE(writer.Busy());
  writer.Write(a, "a2");
  writer.Write(c, "c1");
  writer.Write(b, "b2");
  writer.Write(a, "a3");  // the same frame again: only the last text counts
  EXPECT_EQ(writer.PendingText(a), "a3");
  writer.HandOver();
  EXPECT_EQ(writer.PendingText(a), "a3");
  EXPECT_EQ(writer.PendingText(b), "b2");
  EXPECT_FALSE(fs::exists(a));
  disk.Release();
  writer.Flush();

  EXPECT_EQ(disk.Started(), (std::vector<std::string>{"a.json=a1", "b.json=b2", "a.json=a3", "c.json=c1"}));
  EXPECT_EQ(Slurp(a), "a3");
  EXPECT_EQ(Slurp(b), "b2");
  EXPECT_EQ(Slurp(c), "c1");
  EXPECT_EQ(writer.PendingText(a), std::nullopt);
  EXPECT_FALSE(writer.Busy());
  EXPECT_EQ(writer.WritesDone(), 4u);
  for (const std::thread::id id : disk.Threads()) EXPECT_NE(id, std::this_thread::get_id());
}

// A big file changed many times in a frame has its text made once, when the frame hands over;
// a read before that makes it early and sees every change so far.
TEST(FileWriter, TextMadeLaterIsMadeOncePerFrame) {
  TempFolder folder;
  FileWriter writer;
  const fs::path file = folder / "big.json";
  int made = 0;
  int value = 0;
  for (value = 1; value <= 100; ++value) {
    writer.WriteLater(file, [&] {
      ++made;
      return std::to_string(value);
    });
  }
  EXPECT_EQ(made, 0);
  writer.HandOver();
  writer.Flush();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Slurp(file), "101");

  writer.WriteLater(file, [&] {
    ++made;
    return std::string("read early");
  });
  EXPECT_EQ(writer.PendingText(file), "read early");
  writer.Flush();
  EXPECT_EQ(made, 2);
  EXPECT_EQ(Slurp(file), "read early");
}

// Without a thread nothing is written before the frame ends, and then on the caller's thread.
TEST(FileWriter, WithoutAThreadTheFrameEndWrites) {
  TempFolder folder;
  HeldDisk disk;
  FileWriter writer(disk.Options(FileWriterOptions::Mode::EndOfFrame));
  writer.Write(folder / "save.json", "one");
  writer.Write(folder / "save.json", "two");
  EXPECT_FALSE(fs::exists(folder / "save.json"));
  writer.HandOver();
  EXPECT_EQ(Slurp(folder / "save.json"), "two");
  EXPECT_EQ(disk.Threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_FALSE(writer.Busy());
}

// A failed write is remembered until a later one of the same file succeeds; the spare copy
// follows only a written file, and its own failure is reported once.
TEST(FileWriter, FailuresAndSpareCopies) {
  TempFolder folder;
  HeldDisk disk;
  FileWriter writer(disk.Options());
  const fs::path file = folder / "profile.json", copy = folder / "profile.json.bak";

  disk.Fail(true);
  writer.Write(file, "lost", copy);
  writer.Flush();
  EXPECT_TRUE(writer.LastWriteFailed(file));
  EXPECT_FALSE(fs::exists(copy));

  disk.Fail(false);
  writer.Write(file, "kept", copy);
  writer.Flush();
  EXPECT_FALSE(writer.LastWriteFailed(file));
  EXPECT_EQ(Slurp(copy), "kept");

  fs::remove(copy);
  fs::create_directory(copy);  // the copy cannot be written
  engine::LogCapture log;
  for (int i = 0; i < 5; ++i) {
    writer.Write(file, "v" + std::to_string(i), copy);
    writer.Flush();
  }
  EXPECT_EQ(Slurp(file), "v4");
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

// A settings store of many keys changed key by key in one frame is written once, with every
// change, and a store going away hands its last change over.
TEST(FileWriter, StoredSettingsAreWrittenOncePerFrame) {
  TempFolder folder;
  HeldDisk disk;
  FileWriter writer(disk.Options());
  engine::CurrentBinding<FileWriter> current(writer);
  const fs::path file = folder / "settings.json";
  {
    engine::SettingsStore store(file);
    for (int i = 0; i < 2000; ++i) store.SetInt("key" + std::to_string(i), i);
    store.DeleteKey("key0");
    writer.HandOver();
    writer.Flush();
    EXPECT_EQ(disk.Started().size(), 1u);
    store.SetInt("last", 1);
  }
  writer.Flush();
  EXPECT_EQ(disk.Started().size(), 2u);
  engine::SettingsStore reread(file);
  EXPECT_FALSE(reread.HasKey("key0"));
  EXPECT_EQ(reread.GetInt("key1999"), 1999);
  EXPECT_EQ(reread.GetInt("last"), 1);
}
