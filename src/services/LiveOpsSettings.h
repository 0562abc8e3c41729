#pragma once
// Where the live game talks to its operator: the remote configuration's address and the public
// key its documents are signed with, and the event store's address. They come from the resource
// "liveOps" (assets/liveOps.json), each overridden by its environment variable when that is set
// (MERGE_REMOTE_CONFIG_URL, MERGE_REMOTE_CONFIG_KEY, MERGE_ANALYTICS_URL; set to empty, it turns
// the address off). All empty by default: the game then reads "remote_config.json" from the
// data folder and keeps its events in the local log only, as scripts, tests and the simulator
// expect.
#include <string>

namespace game {

struct LiveOpsSettings {
  std::string remoteConfigUrl;
  std::string remoteConfigPublicKey;  // 64 hexadecimal digits, or empty: unsigned documents
  std::string analyticsUrl;

  static LiveOpsSettings Load();
};

}  // namespace game
