/*
 * Turns resource names into files under the assets folder and loads them as text or JSON. LoadJson
 * builds on LoadText, which checks the cache, then the path, then the disk. Only texts that were
 * read successfully are cached, so a failed load is tried and logged again next time.
 */
#include "platform/core/Resources.h"

#include <cstdlib>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#ifndef MERGE_ASSETS_DIR
#define MERGE_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {

// A resource path stays inside the assets folder: relative, without "..".
bool IsSafe(std::string_view path) {
  std::filesystem::path relative(path);
  // A root name is refused separately because on Windows "C:chips" is not absolute, yet joining it
  // could replace the assets folder.
  if (path.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  // Compares whole components, so "a..b" passes and "a/../b" does not.
  for (const auto& part : relative) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

Resources::Resources() : Resources(DefaultAssetsDir()) {}

Resources::Resources(std::filesystem::path assetsDir) : _assetsDir(std::move(assetsDir)) {}

std::filesystem::path Resources::DefaultAssetsDir() {
  const char* env = std::getenv("MERGE_ASSETS_DIR");
  // An empty variable counts as unset.
  if (env != nullptr && *env != '\0') return env;
  return MERGE_ASSETS_DIR;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path) const {
  if (!IsSafe(path)) return std::nullopt;
  const std::filesystem::path base = _assetsDir / std::filesystem::path(path);
  // "configs/default" means default.json; a name with a dot ("chips/bank.v2") may mean either.
  if (base.has_extension() && FileExists(base)) return base;
  for (const char* extension : {".json", ".txt"}) {
    std::filesystem::path candidate = base;
    // Appends rather than replaces, so "chips/bank.v2" becomes "chips/bank.v2.json" and keeps its
    // ".v2".
    candidate += extension;
    if (FileExists(candidate)) return candidate;
  }
  if (FileExists(base)) return base;
  return std::nullopt;
}

bool Resources::Exists(std::string_view path) const { return Find(path).has_value(); }

std::optional<std::string> Resources::LoadText(std::string_view path) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    auto cached = _texts.find(path);
    if (cached != _texts.end()) return cached->second;
  }
  // Find would refuse this path too; checking here gives it its own error line.
  if (!IsSafe(path)) {
    Log::ErrorF("Refused resource path \"{}\": not a path inside the assets folder", path);
    return std::nullopt;
  }
  std::optional<std::filesystem::path> file = Find(path);
  if (!file) {
    Log::ErrorF("Missing resource \"{}\" (looked in \"{}\")", path, _assetsDir.string());
    return std::nullopt;
  }
  std::optional<std::string> text = ReadFile(*file);  // logs its own failure
  if (!text) {
    Log::ErrorF("Missing resource \"{}\": it cannot be read", path);
    return std::nullopt;
  }
  std::lock_guard<std::mutex> lock(_mutex);
  // The lock is not held while reading, so two threads may load the same file. emplace keeps the
  // first text and both callers return that one.
  return _texts.emplace(std::string(path), std::move(*text)).first->second;
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
  std::optional<std::string> text = LoadText(path);
  if (!text) return std::nullopt;
  std::string error;
  // Parsed anew on each call, since the cache holds text only.
  std::optional<Json> doc = ParseJson(*text, &error);
  if (!doc) Log::ErrorF("Resource \"{}\" is not valid JSON: {}", path, error);
  return doc;
}

void Resources::ClearCache() {
  std::lock_guard<std::mutex> lock(_mutex);
  _texts.clear();
}

}  // namespace engine
