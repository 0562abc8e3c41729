#pragma once
// Where the files of a data folder live. The disk is the default and needs no store; a store
// installed for a folder takes every file operation on paths inside it (the functions of
// Files.h ask ActiveFileStore first), so a simulated game can keep its whole data folder in
// memory: the same writes and reads, the same texts, no system call.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/Files.h"

namespace engine {

class FileStore {
 public:
  virtual ~FileStore() = default;
  // True for the paths this store keeps.
  virtual bool Covers(const std::filesystem::path& path) const = 0;
  // Replaces the whole file (atomically: a reader sees the old text or the new one).
  virtual bool Write(const std::filesystem::path& path, std::string_view text) = 0;
  virtual bool Append(const std::filesystem::path& path, std::string_view text) = 0;
  virtual FileReadResult Read(const std::filesystem::path& path) const = 0;
  virtual std::optional<std::size_t> Size(const std::filesystem::path& path) const = 0;
  virtual bool Exists(const std::filesystem::path& path) const = 0;
  // False when there was no such file.
  virtual bool Remove(const std::filesystem::path& path) = 0;
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

// Files of one folder (and the folders in it) kept in memory. Safe across threads (the file
// writer's thread writes while the frame reads).
class MemoryFileStore final : public FileStore {
 public:
  explicit MemoryFileStore(std::filesystem::path folder);

  bool Covers(const std::filesystem::path& path) const override;
  bool Write(const std::filesystem::path& path, std::string_view text) override;
  bool Append(const std::filesystem::path& path, std::string_view text) override;
  FileReadResult Read(const std::filesystem::path& path) const override;
  std::optional<std::size_t> Size(const std::filesystem::path& path) const override;
  bool Exists(const std::filesystem::path& path) const override;
  bool Remove(const std::filesystem::path& path) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;

 private:
  std::string Key(const std::filesystem::path& path) const;

  std::string _folder;  // normalised, with a trailing separator
  mutable std::mutex _mutex;
  std::map<std::string, std::string, std::less<>> _files;
};

// The store that covers `path`, or null for the disk.
FileStore* ActiveFileStore(const std::filesystem::path& path);

// Installs `store` for the life of this object (one at a time, for the whole process: the file
// writer's thread must see it too). Install it before anything opens the folder and drop it
// after everything that writes there has stopped.
class ScopedFileStore final {
 public:
  explicit ScopedFileStore(FileStore& store);
  ~ScopedFileStore();
  ScopedFileStore(const ScopedFileStore&) = delete;
  ScopedFileStore& operator=(const ScopedFileStore&) = delete;

 private:
  FileStore* _previous;
};

}  // namespace engine
