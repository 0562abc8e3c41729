#pragma once
// What many simulated games add up to: the summary printed at the end of a run (per remote
// configuration) and the report page with its histograms and, for two configurations, their
// comparison.
#include <map>
#include <string>
#include <vector>

#include "sim/GameRecord.h"

namespace game::sim {

struct Spread {
  double mean = 0.0;
  double median = 0.0;
  double p10 = 0.0;
  double p90 = 0.0;
};
Spread SpreadOf(std::vector<double> values);

struct ConfigSummary {
  std::string config;
  long games = 0;
  Spread score;
  Spread turns;
  Spread seconds;          // game length in game seconds
  double coinsPerGame = 0.0;  // earned
  double coinsSpentPerGame = 0.0;
  std::map<std::string, long> ends;  // how the games ended
};

// One summary per configuration, in the order the configurations first appear.
std::vector<ConfigSummary> Summarize(const std::vector<GameRecord>& records);

// The text for standard output. `wallSeconds` below 0 leaves games/s out (merged files).
std::string SummaryText(const std::vector<ConfigSummary>& summaries, double wallSeconds, bool interrupted);

// A self-contained page (no scripts, no outside files): the summary table, histograms of score,
// length and coins, and with two or more configurations each histogram compares them.
std::string ReportHtml(const std::vector<GameRecord>& records, const std::string& title);

}  // namespace game::sim
