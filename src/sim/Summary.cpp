/*
 * Gathers the records of finished games into one set of figures per combination of configuration,
 * level, bot and ad mode, then prints them as plain text or as an HTML page with charts. Add feeds
 * each record into its group's distributions and, unless just one configuration was asked for,
 * holds its main figures until games with the same number and seed under other configurations can
 * be compared. Settle turns such a set into differences against the first configuration. Groups
 * must run before the results are read, as it settles what is left over and sorts the groups; both
 * SummaryText and ReportHtml start with it.
 */
#include "sim/Summary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <tuple>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game::sim {

// --- figures --------------------------------------------------------------------------------

void Distribution::Add(long long value) {
  // Rounds down to a bucket's start, for negative values too, where plain integer division would
  // round towards zero. With buckets of 10, 19 goes to 10, -1 to -10 and -10 stays at -10.
  const long long bucket = value >= 0 ? value / _bucket : -((-value + _bucket - 1) / _bucket);
  ++_counts[bucket * _bucket];
  // The sum takes the value before bucketing, so totals stay exact while Percentile can only
  // answer with the start of a bucket.
  _sum += value;
  ++_count;
}

// Nearest-rank percentile: walks the buckets in rising order until the running count reaches the
// rank. With 4 values and p = 0.90 the rank is ceil(3.6) = 4, the largest. An empty distribution
// gives 0.
long long Distribution::Percentile(double p) const {
  if (_count == 0) return 0;
  // The 1e-9 keeps a product that floating point has pushed just above a whole number from being
  // rounded up to the next rank. The floor of 1 makes p = 0 give the smallest value.
  const auto rank = std::max<long>(1, static_cast<long>(std::ceil(p * static_cast<double>(_count) - 1e-9)));
  long seen = 0;
  for (const auto& [value, n] : _counts) {
    seen += n;
    if (seen >= rank) return value;
  }
  // Reached only when the rank is larger than the count, as for p above 1; the largest bucket
  // answers.
  return _counts.rbegin()->first;
}

double PairedDifference::Mean() const {
  return pairs == 0 ? 0.0 : static_cast<double>(sum) / static_cast<double>(pairs);
}

// Half the width of the 95 % interval around the mean difference, by the normal approximation.
// Differences of 2, 4 and 6 have sum 12 and squares 56, so the variance is (56 - 3 * 16) / 2 = 4
// and the half width 1.96 * sqrt(4 / 3), about 2.26.
double PairedDifference::HalfWidth95() const {
  // One pair says nothing about spread. The infinite width makes Noise() true, and callers that
  // draw or divide have to test for it.
  if (pairs < 2) return std::numeric_limits<double>::infinity();
  const double n = static_cast<double>(pairs);
  const double mean = Mean();
  // When the differences are nearly equal, rounding can leave a tiny negative number here, and the
  // square root would then give NaN; hence the floor of 0.
  const double variance = std::max(0.0, (static_cast<double>(squares) - n * mean * mean) / (n - 1.0));
  return 1.96 * std::sqrt(variance / n);
}

bool PairedDifference::Noise() const {
  const double half = HalfWidth95();
  // Written as a negation so that a NaN counts as noise, as does a mean exactly on the edge.
  // Identical games give mean 0 and half width 0, which is noise as well.
  return !(std::fabs(Mean()) > half);
}

// The order the map of groups relies on. It must compare the same four fields as operator==, or
// two different groups would share one entry.
bool GroupKey::operator<(const GroupKey& o) const {
  return std::tie(config, level, bot, ads) < std::tie(o.config, o.level, o.bot, o.ads);
}
bool GroupKey::operator==(const GroupKey& o) const {
  return std::tie(config, level, bot, ads) == std::tie(o.config, o.level, o.bot, o.ads);
}
std::string GroupKey::Label() const { return fmt::format("{} / {} / {} / ads {}", config, level, bot, ads); }

namespace {

// The groups' names on the page: the configuration, and of level, bot and ad mode only what
// differs between the groups.
std::map<GroupKey, std::string> ShortLabels(const std::vector<GroupFigures>& groups) {
  // A field left out of the labels has the same value in all the groups, so the shortened labels
  // still tell the groups apart.
  std::set<std::string> levels, bots, ads;
  for (const GroupFigures& g : groups) {
    levels.insert(g.key.level);
    bots.insert(g.key.bot);
    ads.insert(g.key.ads);
  }
  std::map<GroupKey, std::string> labels;
  for (const GroupFigures& g : groups) {
    std::string label = g.key.config;
    if (levels.size() > 1) label += " / " + g.key.level;
    if (bots.size() > 1) label += " / " + g.key.bot;
    if (ads.size() > 1) label += " / ads " + g.key.ads;
    labels[g.key] = label;
  }
  return labels;
}

}  // namespace

// Total ads over total play time, not the mean of per-game rates, so long games weigh more. 3 ads
// in 1800000 ms (half an hour) give 6.0; no play time gives 0.
double GroupFigures::AdsPerHour() const {
  const double hours = static_cast<double>(milliseconds.Sum()) / 3600000.0;
  return hours > 0.0 ? static_cast<double>(adsShown.Sum()) / hours : 0.0;
}

// `_asked` is read from the member, not from the moved-from parameter, so `_configs` has to be
// declared ahead of it. It keeps the number of configurations asked for even when Rank later
// appends others.
Figures::Figures(std::vector<std::string> configs) : _configs(std::move(configs)), _asked(_configs.size()) {}

// A configuration's position in the order asked, with unknown names appended as they turn up.
// Positions don't change afterwards, so they can index the pending values; position 0 is the base
// of the comparisons.
std::size_t Figures::Rank(const std::string& config) {
  const auto it = std::find(_configs.begin(), _configs.end(), config);
  if (it != _configs.end()) return static_cast<std::size_t>(it - _configs.begin());
  _configs.push_back(config);
  return _configs.size() - 1;
}

// Finds or creates the group of a key. The reference lasts only until another group is created or
// Groups() sorts, since both can move the vector's elements.
GroupFigures& Figures::Group(const GroupKey& key) {
  auto it = _index.find(key);
  if (it == _index.end()) {
    // The index is taken before the vector grows, so the old size is the position of the group
    // added next.
    it = _index.emplace(key, _groups.size()).first;
    _groups.emplace_back();
    _groups.back().key = key;
  }
  return _groups[it->second];
}

void Figures::Add(const GameRecord& r) {
  ++_games;
  const GroupKey key{r.config, r.level, r.bot, r.ads};
  const std::size_t rank = Rank(r.config);
  GroupFigures& g = Group(key);
  ++g.games;
  ++g.ends[r.end];
  // Rounds to the nearest millisecond, which holds for times of 0 or more: 12.3456 s becomes
  // 12346. Whole numbers let the sums stay exact however many games are added.
  const long long ms = static_cast<long long>(r.gameSeconds * 1000.0 + 0.5);
  g.score.Add(r.score);
  g.turns.Add(r.turns);
  g.milliseconds.Add(ms);
  g.highestNumber.Add(r.highestNumber);
  g.coinsEarned.Add(r.coinsEarned);
  g.coinsGranted.Add(r.coinsGranted);
  g.coinsSpent.Add(r.coinsSpent);
  g.adsShown.Add(r.adsShown);
  g.abilitiesUsed.Add(r.abilitiesUsed);
  g.abilitiesBought.Add(r.abilitiesBought);
  g.continuesOffered.Add(r.continuesOffered);
  g.continuesTaken.Add(r.continuesTaken);
  g.moves.Add(r.moves);
  // Both arrays grow together to the longest game seen, so they keep the same length and one index
  // serves both.
  if (g.aliveAtTurn.size() < r.scoreByTurn.size()) {
    g.aliveAtTurn.resize(r.scoreByTurn.size(), 0);
    g.scoreAtTurn.resize(r.scoreByTurn.size(), 0);
  }
  for (std::size_t t = 0; t < r.scoreByTurn.size(); ++t) {
    // Entry t counts the games that got as far as turn t + 1, and is the divisor for the score
    // summed beside it. Games with 3 and 5 scores leave counts of 2, 2, 2, 1, 1.
    ++g.aliveAtTurn[t];
    g.scoreAtTurn[t] += r.scoreByTurn[t];
  }
  // A run of one configuration has nothing to pair (and keeps nothing per game for it).
  if (_asked == 1) return;
  // The order of these values is fixed: PAIRED_TITLES and the list of base distributions in
  // ReportHtml follow it. Time goes in as whole seconds, rounded to nearest, so 90500 ms counts as
  // 91.
  Pair(key, r.game, r.seed, rank, {r.score, r.turns, (ms + 500) / 1000, r.highestNumber, r.coinsEarned, r.adsShown});
}

void Figures::Pair(const GroupKey& key, long game, std::uint64_t seed, std::size_t rank,
                   const std::array<long long, PAIRED_COUNT>& values) {
  // With the configuration blanked, the same game and seed played under different configurations
  // land on one pending entry.
  GroupKey shared = key;
  shared.config.clear();
  Pending& pending = _pending[{shared, {game, seed}}];
  // One slot per configuration, by rank. Games can arrive in any order, so slots in between may
  // stay empty until their game comes.
  if (pending.values.size() <= rank) pending.values.resize(rank + 1);
  // Counts only the first filling of a slot. A repeated game replaces the values but must not make
  // the set look complete too soon.
  if (!pending.values[rank]) ++pending.have;
  pending.values[rank] = values;
  // A run knows its configurations: a seed played under all of them is settled at once, so a
  // run keeps only the seeds still in play.
  if (_asked > 1 && pending.have == _asked) {
    // `pending` refers into the map, so it has to be settled before the entry is erased.
    Settle(shared, pending);
    _pending.erase({shared, {game, seed}});
  }
}

// Adds the differences of one game and seed to each configuration's group. Without a game of the
// base there is nothing to compare with, and the set adds nothing.
void Figures::Settle(const GroupKey& shared, const Pending& pending) {
  if (pending.values.empty() || !pending.values[0]) return;
  const auto& base = *pending.values[0];
  for (std::size_t rank = 1; rank < pending.values.size(); ++rank) {
    // A set settled from Groups() may lack some configurations; those present are still paired
    // with the base.
    if (!pending.values[rank]) continue;
    GroupKey key = shared;
    key.config = _configs[rank];
    // Add made this group when the game came in, so the lookup finds it and no group moves.
    GroupFigures& g = Group(key);
    // Sized on the first pair only. The base's own group is never given any, and both reports tell
    // it from the others by its empty `paired`.
    if (g.paired.empty()) g.paired.resize(PAIRED_COUNT);
    for (std::size_t f = 0; f < PAIRED_COUNT; ++f) {
      // Positive when the configuration scored above the base: 1200 against 1000 adds 200 to the
      // sum and 40000 to the squares. Those two and the count are enough for the mean and the
      // interval, so no single difference is kept.
      const long long d = (*pending.values[rank])[f] - base[f];
      PairedDifference& p = g.paired[f];
      ++p.pairs;
      p.sum += d;
      p.squares += static_cast<unsigned long long>(d * d);
    }
  }
}

// Settles the sets that never became complete, then sorts. Clearing them keeps a second call from
// counting the same pairs twice. The returned reference shows later additions and re-sorting, so
// finish adding before holding on to its elements.
const std::vector<GroupFigures>& Figures::Groups() {
  for (const auto& [id, pending] : _pending) Settle(id.first, pending);
  _pending.clear();
  // Configurations in the order asked (or first seen), then level, bot and ad mode.
  std::stable_sort(_groups.begin(), _groups.end(), [this](const GroupFigures& a, const GroupFigures& b) {
    // Add has ranked each configuration that has a group, so Rank only looks up here and doesn't
    // append during the sort.
    const auto ra = Rank(a.key.config), rb = Rank(b.key.config);
    if (ra != rb) return ra < rb;
    return std::tie(a.key.level, a.key.bot, a.key.ads) < std::tie(b.key.level, b.key.bot, b.key.ads);
  });
  // Sorting has moved the groups, so the old positions are wrong; without the rebuild the next Add
  // would put its figures into another group.
  _index.clear();
  for (std::size_t i = 0; i < _groups.size(); ++i) _index[_groups[i].key] = i;
  return _groups;
}

std::map<std::string, long> Figures::AbnormalEnds() const {
  std::map<std::string, long> ends;
  for (const GroupFigures& g : _groups) {
    for (const auto& [end, n] : g.ends) {
      // Only "game_over" is a normal end. Any other text counts as abnormal, including the
      // "interrupted" and "probe" of SimOptions.
      if (end != "game_over") ends[end] += n;
    }
  }
  return ends;
}

long Figures::Abnormal() const {
  long n = 0;
  for (const auto& [end, count] : AbnormalEnds()) n += count;
  return n;
}

// --- the text summary -----------------------------------------------------------------------

namespace {

// Matched by position with the names below. The loops over them run to a literal 6 and the ads row
// of the page spans 6 columns, so a new percentile means changing those too.
constexpr double PERCENTILES[] = {0.10, 0.25, 0.50, 0.75, 0.90, 0.99};
constexpr const char* PERCENTILE_NAMES[] = {"p10", "p25", "p50", "p75", "p90", "p99"};

// `scale` divides the stored unit into the printed one: 90000 ms with a scale of 60000 prints as
// 1.5 minutes.
std::string SpreadLine(const char* name, const Distribution& d, double scale = 1.0) {
  std::string line = fmt::format("  {:<9} mean {:9.1f}", name, d.Mean() / scale);
  for (std::size_t i = 0; i < 6; ++i) {
    line += fmt::format("  {} {:7.1f}", PERCENTILE_NAMES[i], static_cast<double>(d.Percentile(PERCENTILES[i])) / scale);
  }
  return line + "\n";
}

}  // namespace

std::string SummaryText(Figures& figures, double wallSeconds, bool interrupted) {
  // Has to come first: it completes the paired figures and puts the base configuration's groups in
  // front.
  const auto& groups = figures.Groups();
  std::string text;
  if (interrupted) text += "interrupted: the summary covers the games that were finished\n";
  text += fmt::format("games {}", figures.Games());
  // The rate is left out when no wall time is given, which also avoids dividing by 0.
  if (wallSeconds > 0.0) text += fmt::format("  games/s {:.1f}", static_cast<double>(figures.Games()) / wallSeconds);
  text += "\n";
  for (const GroupFigures& g : groups) {
    text += fmt::format("{}: {} games\n", g.key.Label(), g.games);
    text += SpreadLine("score", g.score);
    text += SpreadLine("turns", g.turns);
    text += SpreadLine("minutes", g.milliseconds, 60000.0);
    text += SpreadLine("highest", g.highestNumber);
    // Not 0, because a group comes into being with its first game.
    const double n = static_cast<double>(g.games);
    text += fmt::format("  coins per game: earned {:.1f}, granted {:.1f}, spent {:.1f}\n",
                        static_cast<double>(g.coinsEarned.Sum()) / n, static_cast<double>(g.coinsGranted.Sum()) / n,
                        static_cast<double>(g.coinsSpent.Sum()) / n);
    text += fmt::format("  ads per hour {:.1f}, abilities per game {:.2f}, continues taken per game {:.2f}\n",
                        g.AdsPerHour(), g.abilitiesUsed.Mean(), g.continuesTaken.Mean());
    std::string ends;
    for (const auto& [end, count] : g.ends) ends += fmt::format("{}{} {}", ends.empty() ? "" : ", ", end, count);
    text += "  ended: " + ends + "\n";
    // Empty for the base configuration and for groups that share no seed with it, which therefore
    // print no comparison.
    if (!g.paired.empty()) {
      // One pair count stands for all the figures, since Settle adds to them together. Pairs need
      // a game of the base, so when there are any the first sorted group carries the base's name.
      text += fmt::format("  against {} on the same seeds ({} pairs):\n", groups.front().key.config, g.paired[0].pairs);
      for (std::size_t f = 0; f < PAIRED_COUNT; ++f) {
        const PairedDifference& p = g.paired[f];
        text += fmt::format("    {:<14} {:+9.2f} +- {:.2f}{}\n", PAIRED_FIGURES[f], p.Mean(), p.HalfWidth95(),
                            p.Noise() ? "  (noise)" : "");
      }
    }
  }
  const long abnormal = figures.Abnormal();
  if (abnormal > 0) {
    std::string why;
    for (const auto& [end, count] : figures.AbnormalEnds())
      why += fmt::format("{}{} {}", why.empty() ? "" : ", ", end, count);
    text += fmt::format("NOT ENDED IN GAME OVER: {} of {} games ({})\n", abnormal, figures.Games(), why);
  }
  return text;
}

// --- the report page ------------------------------------------------------------------------

namespace {

using Json = nlohmann::json;

// Makes text fit for element content and double-quoted attributes; single quotes pass unchanged,
// so an attribute filled from here must use double quotes. Going character by character keeps the
// & of a new entity from being escaped again.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// JSON inside a script element: nothing in it may close the element.
std::string ScriptJson(const Json& value) {
  std::string text = value.dump();
  std::string out;
  for (char c : text) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

// One row of the per-configuration table. The member pointer lets one loop read the same
// distribution from any group, and `scale` divides its stored unit into the one shown.
struct Metric {
  const char* name;
  const char* title;
  const Distribution GroupFigures::*figure;
  double scale;
};

// The order here is the order of the table rows. The names "score", "turns" and "minutes" are
// compared as text further down to choose what goes into the percentile and sweep charts, so
// renaming one drops it from them.
const Metric METRICS[] = {
    {"score", "score", &GroupFigures::score, 1.0},
    {"turns", "turns", &GroupFigures::turns, 1.0},
    {"minutes", "minutes of play", &GroupFigures::milliseconds, 60000.0},
    {"highestNumber", "highest number", &GroupFigures::highestNumber, 1.0},
    {"coinsEarned", "coins earned", &GroupFigures::coinsEarned, 1.0},
    {"coinsGranted", "coins granted for the level", &GroupFigures::coinsGranted, 1.0},
    {"coinsSpent", "coins spent", &GroupFigures::coinsSpent, 1.0},
    {"abilitiesUsed", "abilities used", &GroupFigures::abilitiesUsed, 1.0},
    {"continuesTaken", "continues taken", &GroupFigures::continuesTaken, 1.0},
};

// In the order of the values Add hands to Pair; the third is seconds, not milliseconds.
const char* PAIRED_TITLES[] = {"score", "turns", "seconds of play", "highest number", "coins earned", "ads shown"};

std::string Cell(double v) { return fmt::format("<td>{:.1f}</td>", v); }

// A chart with one coloured line per group; each row of `values` must carry a "group" field beside
// the x and y fields. Callers adjust the returned object, for example by replacing its mark.
Json LineChart(const std::string& title, const Json& values, const std::string& x, const std::string& xTitle,
               const std::string& y, const std::string& yTitle, const std::string& xType = "quantitative") {
  // The JSON library reads a brace list as an object when each item is a pair starting with a
  // string, and as an array otherwise. An extra or a missing pair of braces therefore changes the
  // shape of the chart without a compile error.
  return Json{{"$schema", "https://vega.github.io/schema/vega-lite/v6.json"},
              {"title", title},
              {"width", 560},
              {"height", 260},
              {"data", {{"values", values}}},
              {"mark", {{"type", "line"}, {"point", true}, {"tooltip", true}}},
              {"encoding",
               {{"x", {{"field", x}, {"type", xType}, {"title", xTitle}}},
                {"y", {{"field", y}, {"type", "quantitative"}, {"title", yTitle}}},
                {"color", {{"field", "group"}, {"type", "nominal"}, {"title", "configuration"}}}}}};
}

}  // namespace

std::string ReportHtml(Figures& figures, const RunRecord& run, const ChartLibrary& charts) {
  const auto& groups = figures.Groups();
  const auto labels = ShortLabels(groups);
  // The labels were made from these same groups, so at() finds each of them; it would throw for a
  // key that isn't there.
  auto label = [&labels](const GroupFigures& g) { return labels.at(g.key); };
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Simulated games</title>\n"
      "<style>body{font-family:sans-serif;margin:2em;color:#222;max-width:1300px}table{border-collapse:collapse;"
      "margin:.5em 0 1.5em}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}"
      "th:first-child,td:first-child{text-align:left}.figure{display:inline-block;margin:1em 1em 1em 0;"
      "vertical-align:top}.warn{background:#fde68a;padding:.5em 1em}.noise{color:#666}.real{font-weight:bold}"
      "</style></head><body>\n<h1>Simulated games</h1>\n";

  // How the run was made.
  html += "<h2>The run</h2>\n<table>";
  html += "<tr><th>command</th><td style=\"text-align:left\"><code>" + Escape(run.command) + "</code></td></tr>";
  html += "<tr><th>seeds</th><td style=\"text-align:left\">" + Escape(run.seeds) + "</td></tr>";
  // Sets, so that each name is listed once and in sorted order however many groups share it.
  std::set<std::string> levels, bots, ads;
  for (const GroupFigures& g : groups) {
    levels.insert(g.key.level);
    bots.insert(g.key.bot);
    ads.insert(g.key.ads);
  }
  auto joined = [](const std::set<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
  };
  html += "<tr><th>level</th><td style=\"text-align:left\">" + Escape(joined(levels)) + "</td></tr>";
  html += "<tr><th>bot</th><td style=\"text-align:left\">" + Escape(joined(bots)) + "</td></tr>";
  html += "<tr><th>ads mode</th><td style=\"text-align:left\">" + Escape(joined(ads)) + "</td></tr>";
  html += "<tr><th>build</th><td style=\"text-align:left\">" + Escape(run.build) + "</td></tr>";
  html += "<tr><th>date</th><td style=\"text-align:left\">" + Escape(run.date) + "</td></tr>";
  html += fmt::format("<tr><th>games</th><td style=\"text-align:left\">{}</td></tr></table>\n", figures.Games());

  // How the games ended.
  const long abnormal = figures.Abnormal();
  if (abnormal > 0) {
    html += fmt::format(
        "<p class=\"warn\">{} of {} games did not end in game over: the figures below include "
        "them as they stood when they stopped.</p>\n",
        abnormal, figures.Games());
  }
  // The ends of all groups together give the columns, so the rows line up even when a group never
  // had some of them.
  std::set<std::string> endNames;
  for (const GroupFigures& g : groups) {
    for (const auto& [end, n] : g.ends) endNames.insert(end);
  }
  html += "<h2>How the games ended</h2>\n<table><tr><th>configuration</th>";
  for (const auto& e : endNames) html += "<th>" + Escape(e) + "</th>";
  html += "</tr>\n";
  Json ends = Json::array();
  for (const GroupFigures& g : groups) {
    html += "<tr><td>" + Escape(label(g)) + "</td>";
    for (const auto& e : endNames) {
      const auto it = g.ends.find(e);
      const long n = it == g.ends.end() ? 0 : it->second;
      html += fmt::format("<td>{}</td>", n);
      // The table shows a 0 for an end the group never had, while the chart gets rows only for
      // ends that happened.
      if (n > 0) ends.push_back({{"group", label(g)}, {"end", e}, {"games", n}});
    }
    html += "</tr>\n";
  }
  html += "</table>\n";

  // The figures of each group.
  html += "<h2>Per configuration</h2>\n<table><tr><th>configuration</th><th>figure</th><th>mean</th>";
  for (const char* p : PERCENTILE_NAMES) html += std::string("<th>") + p + "</th>";
  html += "</tr>\n";
  Json percentiles = Json::array();
  for (const GroupFigures& g : groups) {
    for (const Metric& m : METRICS) {
      const Distribution& d = g.*(m.figure);
      html += "<tr><td>" + Escape(label(g)) + "</td><td style=\"text-align:left\">" + m.title + "</td>" +
              Cell(d.Mean() / m.scale);
      for (std::size_t i = 0; i < 6; ++i) {
        const double v = static_cast<double>(d.Percentile(PERCENTILES[i])) / m.scale;
        html += Cell(v);
        // Only these three go into the percentile chart; the table still gets all the metrics.
        // "order" carries the position by which the chart sorts its percentile axis.
        if (std::string(m.name) == "score" || std::string(m.name) == "turns" || std::string(m.name) == "minutes") {
          percentiles.push_back({{"group", label(g)},
                                 {"figure", m.title},
                                 {"percentile", PERCENTILE_NAMES[i]},
                                 {"order", i},
                                 {"value", v}});
        }
      }
      html += "</tr>\n";
    }
    // A single rate per group with no spread, so one empty cell takes the place of the six
    // percentiles.
    html += "<tr><td>" + Escape(label(g)) + "</td><td style=\"text-align:left\">ads per hour</td>" +
            Cell(g.AdsPerHour()) + "<td colspan=\"6\"></td></tr>\n";
  }
  html += "</table>\n";

  // Distributions, survival and score by turn.
  Json scores = Json::array(), survival = Json::array(), byTurn = Json::array();
  for (const GroupFigures& g : groups) {
    const auto& counts = g.score.Counts();
    // begin() and rbegin() below need at least one entry.
    if (counts.empty()) continue;
    const long long low = counts.begin()->first, high = counts.rbegin()->first;
    // Divides the group's own score range into about 40 bins, rounding the width up. Scores from
    // 100 to 900 give (800 + 39) / 40 = 20. The floor of 1 covers a group whose scores are all
    // equal, where the width would be 0 and the next division would fail.
    const long long width = std::max<long long>(1, (high - low + 39) / 40);
    std::map<long long, long> bins;
    // Moves each score to the start of its bin, counted from the lowest score: with low 100 and
    // width 20, 137 becomes 100 + 37 / 20 * 20 = 120.
    for (const auto& [v, n] : counts) bins[low + (v - low) / width * width] += n;
    for (const auto& [from, n] : bins) {
      scores.push_back({{"group", label(g)}, {"score", from}, {"share", static_cast<double>(n) / g.games}});
    }
    for (std::size_t t = 0; t < g.aliveAtTurn.size(); ++t) {
      survival.push_back({{"group", label(g)},
                          {"turn", t + 1},
                          {"share", static_cast<double>(g.aliveAtTurn[t]) / static_cast<double>(g.games)}});
      // Leaves out late turns that fewer than 5 games reached, where one long game would swing the
      // mean. A group of 3 games needs all 3, so small runs still get a line.
      if (g.aliveAtTurn[t] >= std::min<long>(5, g.games)) {
        byTurn.push_back({{"group", label(g)},
                          {"turn", t + 1},
                          {"score", static_cast<double>(g.scoreAtTurn[t]) / static_cast<double>(g.aliveAtTurn[t])}});
      }
    }
  }

  // Each chart with its name. The position in this list becomes the number in the figure's element
  // id.
  std::vector<std::pair<std::string, Json>> specs;
  specs.push_back(
      {"How the games ended", Json{{"$schema", "https://vega.github.io/schema/vega-lite/v6.json"},
                                   {"title", "How the games ended"},
                                   {"width", 560},
                                   {"data", {{"values", ends}}},
                                   {"mark", {{"type", "bar"}, {"tooltip", true}}},
                                   {"encoding",
                                    {{"y", {{"field", "group"}, {"type", "nominal"}, {"title", "configuration"}}},
                                     {"x", {{"field", "games"}, {"type", "quantitative"}, {"title", "games"}}},
                                     {"color", {{"field", "end"}, {"type", "nominal"}, {"title", "end"}}}}}}});
  specs.push_back(
      {"Percentiles", Json{{"$schema", "https://vega.github.io/schema/vega-lite/v6.json"},
                           {"title", "Percentiles of score, turns and minutes"},
                           {"data", {{"values", percentiles}}},
                           {"facet", {{"column", {{"field", "figure"}, {"type", "nominal"}, {"title", nullptr}}}}},
                           {"resolve", {{"scale", {{"y", "independent"}}}}},
                           {"spec",
                            {{"width", 260},
                             {"height", 220},
                             {"mark", {{"type", "line"}, {"point", true}, {"tooltip", true}}},
                             {"encoding",
                              {{"x",
                                {{"field", "percentile"},
                                 {"type", "ordinal"},
                                 {"sort", {{"field", "order"}}},
                                 {"title", "percentile"}}},
                               {"y", {{"field", "value"}, {"type", "quantitative"}, {"title", "value"}}},
                               {"color", {{"field", "group"}, {"type", "nominal"}, {"title", "configuration"}}}}}}}}});
  Json distribution =
      LineChart("Score: share of games", scores, "score", "score (bins of equal width)", "share", "share of games");
  // Replaces the whole mark, so the points from LineChart go as well. The step holds a bin's share
  // from its start to the next start, which fits rows placed at the left edge of their bins.
  distribution["mark"] = {{"type", "line"}, {"interpolate", "step-after"}, {"tooltip", true}};
  // Shares are stored as fractions, and the format shows 0.25 as 25%.
  distribution["encoding"]["y"]["axis"] = {{"format", "%"}};
  specs.push_back({"Score distribution", distribution});
  Json alive =
      LineChart("Survival: games still going as each turn begins", survival, "turn", "turn", "share", "share of games");
  alive["encoding"]["y"]["axis"] = {{"format", "%"}};
  alive["mark"] = {{"type", "line"}, {"tooltip", true}};
  specs.push_back({"Survival", alive});
  Json scoreByTurn =
      LineChart("Score by turn (mean of the games still going)", byTurn, "turn", "turn", "score", "mean score");
  scoreByTurn["mark"] = {{"type", "line"}, {"tooltip", true}};
  specs.push_back({"Score by turn", scoreByTurn});

  // Paired differences against the first configuration.
  bool anyPairs = false;
  Json diffs = Json::array();
  std::string pairTable;
  for (const GroupFigures& g : groups) {
    if (g.paired.empty() || g.paired[0].pairs == 0) continue;
    anyPairs = true;
    const GroupFigures* base = nullptr;
    for (const GroupFigures& b : groups) {
      // The group to measure against differs only in its configuration and has no pairs of its
      // own. Groups of the base sort first, so the search meets them before any other
      // configuration without pairs.
      if (b.key.level == g.key.level && b.key.bot == g.key.bot && b.key.ads == g.key.ads && b.paired.empty()) {
        base = &b;
        break;
      }
    }
    for (std::size_t f = 0; f < PAIRED_COUNT; ++f) {
      const PairedDifference& p = g.paired[f];
      const double mean = p.Mean(), half = p.HalfWidth95();
      double baseMean = 0.0;
      if (base != nullptr) {
        // Must keep the order of the paired values, as `f` indexes both.
        const Distribution* d[] = {&base->score,         &base->turns,       &base->milliseconds,
                                   &base->highestNumber, &base->coinsEarned, &base->adsShown};
        // The third figure is paired in seconds but stored in milliseconds, so its base mean is
        // brought to seconds before the two are divided.
        baseMean = d[f]->Mean() / (f == 2 ? 1000.0 : 1.0);
      }
      pairTable += fmt::format(
          "<tr class=\"{}\"><td>{}</td><td style=\"text-align:left\">{}</td><td>{}</td>"
          "<td>{:+.2f}</td><td>{:+.2f} .. {:+.2f}</td><td>{}</td></tr>\n",
          p.Noise() ? "noise" : "real", Escape(label(g)), PAIRED_TITLES[f], p.pairs, mean, mean - half, mean + half,
          p.Noise() ? "noise" : "a real difference");
      // A base mean of 0 allows no relative change, and the infinite interval of a single pair
      // can't be drawn. Such figures appear in the table but not in the chart.
      if (baseMean != 0.0 && std::isfinite(half)) {
        diffs.push_back({{"group", label(g)},
                         {"figure", PAIRED_TITLES[f]},
                         {"change", mean / std::fabs(baseMean)},
                         {"low", (mean - half) / std::fabs(baseMean)},
                         {"high", (mean + half) / std::fabs(baseMean)},
                         {"noise", p.Noise() ? "noise" : "real"}});
      }
    }
  }
  if (anyPairs) {
    html += "<h2>Against " + Escape(groups.front().key.config) +
            " on the same seeds</h2>\n<p>The mean of the game-by-game differences, with its 95 % interval; an "
            "interval that holds 0 is noise.</p>\n<table><tr><th>configuration</th><th>figure</th><th>pairs</th>"
            "<th>mean difference</th><th>95 % interval</th><th></th></tr>\n" +
            pairTable + "</table>\n";
    // Three layers: a rule from low to high, a point at the change whose shape tells noise from
    // real, and a dashed line at 0. An interval that crosses that line is noise.
    specs.push_back(
        {"Paired differences",
         Json{{"$schema", "https://vega.github.io/schema/vega-lite/v6.json"},
              {"title", "Change against " + groups.front().key.config + " on the same seeds (95 % interval)"},
              {"width", 560},
              {"data", {{"values", diffs}}},
              {"layer",
               {{{"mark", {{"type", "rule"}, {"tooltip", true}}},
                 {"encoding",
                  {{"y", {{"field", "figure"}, {"type", "nominal"}, {"title", "figure"}}},
                   {"yOffset", {{"field", "group"}}},
                   {"x",
                    {{"field", "low"},
                     {"type", "quantitative"},
                     {"title", "change of the mean"},
                     {"axis", {{"format", "+%"}}}}},
                   {"x2", {{"field", "high"}}},
                   {"color", {{"field", "group"}, {"type", "nominal"}, {"title", "configuration"}}}}}},
                {{"mark", {{"type", "point"}, {"filled", true}, {"tooltip", true}}},
                 {"encoding",
                  {{"y", {{"field", "figure"}, {"type", "nominal"}}},
                   {"yOffset", {{"field", "group"}}},
                   {"x", {{"field", "change"}, {"type", "quantitative"}}},
                   {"shape", {{"field", "noise"}, {"type", "nominal"}, {"title", "difference"}}},
                   {"color", {{"field", "group"}, {"type", "nominal"}}}}}},
                {{"mark", {{"type", "rule"}, {"color", "#888"}, {"strokeDash", {4, 4}}}},
                 {"encoding", {{"x", {{"datum", 0}}}}}}}}}});
  }

  // A sweep: the figures along the swept value.
  if (!run.sweepKey.empty()) {
    // The axis is numeric only if each swept value is a number to its last character: "1.5" is,
    // while "1.5x" stops at the x. The empty text needs its own test, because there the parse also
    // ends on the terminator.
    bool numeric = true;
    for (const auto& v : run.sweepValues) {
      char* end = nullptr;
      std::strtod(v.c_str(), &end);
      numeric = numeric && !v.empty() && *end == '\0';
    }
    Json sweep = Json::array();
    for (const GroupFigures& g : groups) {
      // Swept configurations are named key=value. The cut is at the first '=', so a value may
      // contain one itself; configurations of any other form are passed over.
      const auto eq = g.key.config.find('=');
      if (eq == std::string::npos || g.key.config.substr(0, eq) != run.sweepKey) continue;
      const std::string value = g.key.config.substr(eq + 1);
      // The position in the sweep as it was asked for. A value not in the list gets the list's
      // length and so sorts last.
      const auto order = std::find(run.sweepValues.begin(), run.sweepValues.end(), value) - run.sweepValues.begin();
      for (const Metric& m : METRICS) {
        const std::string name = m.name;
        if (name != "score" && name != "turns" && name != "minutes") continue;
        const Distribution& d = g.*(m.figure);
        // Sum of squared deviations from the mean, in the displayed unit, with each bucket
        // weighted by its count.
        double squares = 0.0;
        for (const auto& [v, n] : d.Counts()) {
          const double x = static_cast<double>(v) / m.scale - d.Mean() / m.scale;
          squares += x * x * static_cast<double>(n);
        }
        const double n = static_cast<double>(d.Count());
        // 95 % half width of the group's own mean, not of paired differences. Four games with
        // squares adding up to 8 give 1.96 * sqrt(8 / 3 / 4), about 1.60. A single game gets 0, so
        // the band shrinks to its mean.
        const double half = n > 1 ? 1.96 * std::sqrt(squares / (n - 1.0) / n) : 0.0;
        Json row = {{"figure", m.title},
                    {"group", g.key.level + " / " + g.key.bot},
                    {"order", order},
                    {"mean", d.Mean() / m.scale},
                    {"low", d.Mean() / m.scale - half},
                    {"high", d.Mean() / m.scale + half}};
        row["value"] = numeric ? Json(std::strtod(value.c_str(), nullptr)) : Json(value);
        sweep.push_back(row);
      }
    }
    Json x = {{"field", "value"}, {"type", numeric ? "quantitative" : "ordinal"}, {"title", run.sweepKey}};
    // Values that aren't numbers would be sorted as text; this keeps them in the order of the
    // sweep.
    if (!numeric) x["sort"] = {{"field", "order"}};
    // The band between low and high lies under the line of the means. Each figure has its own
    // panel and y scale, as score, turns and minutes differ too much in size to share one.
    specs.push_back(
        {"Sweep", Json{{"$schema", "https://vega.github.io/schema/vega-lite/v6.json"},
                       {"title", "Sweep of " + run.sweepKey + " (mean with its 95 % interval)"},
                       {"data", {{"values", sweep}}},
                       {"facet", {{"column", {{"field", "figure"}, {"type", "nominal"}, {"title", nullptr}}}}},
                       {"resolve", {{"scale", {{"y", "independent"}}}}},
                       {"spec",
                        {{"width", 260},
                         {"height", 220},
                         {"layer",
                          {{{"mark", {{"type", "area"}, {"opacity", 0.25}}},
                            {"encoding",
                             {{"x", x},
                              {"y", {{"field", "low"}, {"type", "quantitative"}, {"title", "mean"}}},
                              {"y2", {{"field", "high"}}},
                              {"color", {{"field", "group"}, {"type", "nominal"}, {"title", "level / bot"}}}}}},
                           {{"mark", {{"type", "line"}, {"point", true}, {"tooltip", true}}},
                            {"encoding",
                             {{"x", x},
                              {"y", {{"field", "mean"}, {"type", "quantitative"}}},
                              {"color", {{"field", "group"}, {"type", "nominal"}}}}}}}}}}}});
  }

  html += "<h2>Figures</h2>\n";
  // Without the chart scripts the page still holds all its tables, and the given reason stands in
  // place of the figures.
  if (charts.scripts.empty()) {
    html += "<p class=\"warn\">No charts: " + Escape(charts.missing) + "</p>\n";
  } else {
    Json all = Json::array();
    for (std::size_t i = 0; i < specs.size(); ++i) {
      // The id must match the chart's position in `all`, as the script below looks its element up
      // by that number.
      html += fmt::format("<div class=\"figure\" id=\"figure{}\" data-name=\"{}\"></div>\n", i, Escape(specs[i].first));
      all.push_back(specs[i].second);
    }
    // These go in unchanged and ahead of the drawing script, which needs vegaEmbed to be defined
    // by the time it runs.
    for (const std::string& script : charts.scripts) html += "<script>\n" + script + "\n</script>\n";
    // Each chart is drawn on its own: a finished one gets data-drawn="yes" on its element, and a
    // failed one logs to the console without stopping the rest.
    html += "<script>\nconst specs = " + ScriptJson(all) +
            ";\nspecs.forEach(function (spec, i) {\n"
            "  const element = document.getElementById('figure' + i);\n"
            "  vegaEmbed(element, spec, {renderer: 'svg', actions: false}).then(function () {\n"
            "    element.setAttribute('data-drawn', 'yes');\n"
            "  }).catch(function (error) { console.error('figure ' + i + ': ' + error); });\n"
            "});\n</script>\n";
  }
  html += "</body></html>\n";
  return html;
}

}  // namespace game::sim
