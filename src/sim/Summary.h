#pragma once
// What many simulated games add up to. A run keeps figures, not games: each finished line is
// added to its group's counts (whole numbers only, so the figures are the same in whatever
// order the lines arrive, and shards merged afterwards give the run's own figures), and the
// summary and the report page are drawn from those figures.
//
// A group is one configuration, level, bot and ad mode. Games of the same index and seed under
// several configurations are paired, and each configuration is compared with the first on the
// same seeds.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/GameRecord.h"

namespace game::sim {

// A whole-number figure over many games: its exact sum and how often each value came up, the
// values counted in buckets of `bucket` (a game's milliseconds by the second: a million games
// then hold a few thousand counts, not a million).
class Distribution {
 public:
  explicit Distribution(long long bucket = 1) : _bucket(bucket) {}
  void Add(long long value);
  long Count() const { return _count; }
  double Mean() const { return _count == 0 ? 0.0 : static_cast<double>(_sum) / static_cast<double>(_count); }
  long long Sum() const { return _sum; }
  // Nearest rank, so every figure is one of the games' own (to its bucket's start); 0 without games.
  long long Percentile(double p) const;
  const std::map<long long, long>& Counts() const { return _counts; }

 private:
  std::map<long long, long> _counts;
  long long _bucket;
  long long _sum = 0;
  long _count = 0;
};

// The difference of a figure between two configurations, game by game on the same seeds.
struct PairedDifference {
  long pairs = 0;
  long long sum = 0;
  unsigned long long squares = 0;  // whole numbers: exact, whatever order the games come in
  double Mean() const;
  // Half the width of the 95 % interval of the mean difference (normal approximation).
  double HalfWidth95() const;
  // The interval holds 0: the difference cannot be told from chance.
  bool Noise() const;
};

struct GroupKey {
  std::string config, level, bot, ads;
  bool operator<(const GroupKey& o) const;
  bool operator==(const GroupKey& o) const;
  std::string Label() const;  // "config" alone when the others are shared by every group
};

// The figures paired between configurations.
inline constexpr const char* PAIRED_FIGURES[] = {"score",         "turns",       "seconds",
                                                 "highestNumber", "coinsEarned", "adsShown"};
inline constexpr std::size_t PAIRED_COUNT = sizeof(PAIRED_FIGURES) / sizeof(PAIRED_FIGURES[0]);

struct GroupFigures {
  GroupKey key;
  long games = 0;
  std::map<std::string, long> ends;  // how the games ended
  Distribution milliseconds{1000};
  Distribution score, turns, highestNumber, coinsEarned, coinsGranted, coinsSpent, adsShown, abilitiesUsed,
      abilitiesBought, continuesOffered, continuesTaken, moves;
  // Games still going as turn t began (index t - 1), and the sum of their scores then.
  std::vector<long> aliveAtTurn;
  std::vector<long long> scoreAtTurn;
  // Against the first configuration of the same level, bot and ad mode; empty for that one.
  std::vector<PairedDifference> paired;  // PAIRED_COUNT entries when present
  double AdsPerHour() const;
};

class Figures {
 public:
  // `configs` in the order they were asked for (the first is the one the others are compared
  // with); configurations not named there follow in the order they first come up.
  explicit Figures(std::vector<std::string> configs = {});
  void Add(const GameRecord& record);
  // Pairs still waiting for a configuration are dropped from the comparison (a run cut short).
  const std::vector<GroupFigures>& Groups();
  long Games() const { return _games; }
  // Games that did not end in game over, by how they ended.
  std::map<std::string, long> AbnormalEnds() const;
  long Abnormal() const;

 private:
  struct Pending {
    std::vector<std::optional<std::array<long long, PAIRED_COUNT>>> values;  // by configuration rank
    std::size_t have = 0;
  };
  std::size_t Rank(const std::string& config);
  GroupFigures& Group(const GroupKey& key);
  void Pair(const GroupKey& key, long game, std::uint64_t seed, std::size_t rank,
            const std::array<long long, PAIRED_COUNT>& values);
  void Settle(const GroupKey& key, const Pending& pending);

  std::vector<std::string> _configs;
  std::size_t _asked;
  std::vector<GroupFigures> _groups;
  std::map<GroupKey, std::size_t> _index;
  // By level, bot, ad mode (config left empty), game and seed.
  std::map<std::pair<GroupKey, std::pair<long, std::uint64_t>>, Pending> _pending;
  long _games = 0;
};

// The text for standard output. `wallSeconds` below 0 leaves games/s out (merged files).
std::string SummaryText(Figures& figures, double wallSeconds, bool interrupted);

// How the run was made, for the report's head.
struct RunRecord {
  std::string command;
  std::string build;
  std::string date;
  std::string seeds;
  // A sweep's key and its values in order (each a configuration named "KEY=VALUE").
  std::string sweepKey;
  std::vector<std::string> sweepValues;
};

// The chart library the page carries inline (vega, vega-lite, vega-embed, in that order);
// without it the page has its tables only and says why.
struct ChartLibrary {
  std::vector<std::string> scripts;
  std::string missing;  // why there is none
};

// One self-contained page: the run's record, end reasons, figures per group with percentiles,
// survival and score by turn, paired differences with their intervals, and a sweep's trend.
std::string ReportHtml(Figures& figures, const RunRecord& run, const ChartLibrary& charts);

}  // namespace game::sim
