/*
 * Keeps a folder's files as texts in a map and holds the process-wide pointer to the installed
 * store. A file operation asks ActiveFileStore for its path and gets the store only if Covers
 * accepts it, otherwise null, which means the disk. The map is guarded by the store's mutex, the
 * pointer is atomic, so several threads can use both.
 */
#include "platform/core/FileStore.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<FileStore*> g_store{nullptr};
}  // namespace

// Exactly one separator ends the folder, whether "/data/save" or "/data/save/" was given, because
// Covers compares by prefix.
MemoryFileStore::MemoryFileStore(std::filesystem::path folder) {
  _folder = folder.lexically_normal().string();
  while (_folder.size() > 1 && _folder.back() == '/') _folder.pop_back();
  _folder.push_back('/');
}

// Purely textual: "/data/save/./a" and "/data/save/a" share one entry, but links are not followed
// and a relative path does not match an absolute folder.
std::string MemoryFileStore::Key(const std::filesystem::path& path) const { return path.lexically_normal().string(); }

// With the folder "/data/save/", "/data/save/a" is covered, while "/data/save2/a" and the folder
// itself are not. _folder does not change after construction, so no lock is needed.
bool MemoryFileStore::Covers(const std::filesystem::path& path) const {
  const std::string key = Key(path);
  return key.size() > _folder.size() && key.compare(0, _folder.size(), _folder) == 0;
}

bool MemoryFileStore::Write(const std::filesystem::path& path, std::string_view text) {
  std::lock_guard<std::mutex> lock(_mutex);
  _files[Key(path)].assign(text);
  return true;
}

bool MemoryFileStore::Append(const std::filesystem::path& path, std::string_view text) {
  std::lock_guard<std::mutex> lock(_mutex);
  _files[Key(path)].append(text);
  return true;
}

FileReadResult MemoryFileStore::Read(const std::filesystem::path& path) const {
  FileReadResult result;
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _files.find(Key(path));
  if (it == _files.end()) {
    result.status = ReadStatus::Missing;
    result.error = "File does not exist: " + path.string();
    return result;
  }
  result.status = ReadStatus::Ok;
  result.text = it->second;
  return result;
}

std::optional<std::size_t> MemoryFileStore::Size(const std::filesystem::path& path) const {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _files.find(Key(path));
  if (it == _files.end()) return std::nullopt;
  return it->second.size();
}

bool MemoryFileStore::Exists(const std::filesystem::path& path) const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _files.count(Key(path)) != 0;
}

bool MemoryFileStore::Remove(const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  return _files.erase(Key(path)) != 0;
}

// Both steps happen under one lock, so no reader finds the text under neither name. An existing
// target is replaced.
bool MemoryFileStore::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _files.find(Key(from));
  if (it == _files.end()) return false;
  std::string text = std::move(it->second);
  _files.erase(it);
  _files[Key(to)] = std::move(text);
  return true;
}

FileStore* ActiveFileStore(const std::filesystem::path& path) {
  FileStore* store = g_store.load(std::memory_order_acquire);
  return store != nullptr && store->Covers(path) ? store : nullptr;
}

// Remembers the store it displaces, so nested scopes must end in reverse order to restore the
// right one.
ScopedFileStore::ScopedFileStore(FileStore& store) : _previous(g_store.exchange(&store)) {}
ScopedFileStore::~ScopedFileStore() { g_store.store(_previous); }

}  // namespace engine
