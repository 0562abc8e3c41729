#pragma once
// The command line of the bot simulator:
//
//   merge-game --simulate --games N [--level easy|medium|hard|infinity] [--seed S] [--jobs J]
//              [--bot greedy|random] [--remote-config FILE]... [--sweep KEY=A,B,C]
//              [--ads finish|cancel|fail|none] [--out FILE.jsonl [--resume]] [--report FILE.html]
//              [--shard K/N] [--think SECONDS] [--max-minutes M] [--no-skip] [--carry DIR] [--soak]
//   merge-game --summarize FILE.jsonl... [--report FILE.html]
//
// Game i of a run plays with seed S + i, whatever the jobs or the shard, so sharded and whole
// runs give the same lines. See the README's "Simulator".
#include <string>
#include <vector>

namespace game::sim {

// True when the arguments ask for the simulator (--simulate or --summarize).
bool WantsSimulator(const std::vector<std::string>& args);
// Runs it; the process's exit status.
int RunSimulator(const std::vector<std::string>& args);

}  // namespace game::sim
