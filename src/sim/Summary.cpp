/*
 * Turns a list of finished games into figures, as plain text or as one HTML page. Summarize groups
 * the records by configuration and reduces each group to spreads, averages and end counts;
 * SummaryText prints such summaries, while ReportHtml calls Summarize itself and goes back to the
 * records for its histograms. The order in which configurations first appear runs through
 * everything: it sets the order of rows, the colours and the configuration the others are compared
 * with. Nothing is kept between calls.
 */
#include "sim/Summary.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

namespace game::sim {

// Takes its list by value because it sorts it, so the caller's order is untouched. An empty list
// gives all zeros.
Spread SpreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  double total = 0.0;
  for (double v : values) total += v;
  s.mean = total / static_cast<double>(values.size());
  // Nearest rank, so every figure is one of the games.
  auto rank = [&values](double p) {
    const auto n = values.size();
    // With 4 values p90 gives ceil(3.6) = 4, so index 3, the largest; the median gives ceil(2.0) =
    // 2, so index 1, the lower of the two middle values rather than their mean. The clamps keep
    // the index inside the list.
    const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(n)));
    return values[std::min(n - 1, index == 0 ? 0 : index - 1)];
  };
  s.median = rank(0.5);
  s.p10 = rank(0.1);
  s.p90 = rank(0.9);
  return s;
}

std::vector<ConfigSummary> Summarize(const std::vector<GameRecord>& records) {
  // The map sorts by name, so the order of first appearance has to be kept apart from it.
  std::vector<std::string> order;
  std::map<std::string, std::vector<const GameRecord*>> byConfig;
  for (const GameRecord& r : records) {
    if (byConfig.find(r.config) == byConfig.end()) order.push_back(r.config);
    // The groups hold pointers into `records`, which works because they do not outlive this call.
    byConfig[r.config].push_back(&r);
  }
  std::vector<ConfigSummary> summaries;
  for (const std::string& config : order) {
    const auto& games = byConfig[config];
    ConfigSummary s;
    s.config = config;
    s.games = static_cast<long>(games.size());
    std::vector<double> score, turns, seconds;
    double coins = 0.0, spent = 0.0;
    for (const GameRecord* r : games) {
      score.push_back(r->score);
      turns.push_back(r->turns);
      seconds.push_back(r->gameSeconds);
      coins += static_cast<double>(r->coinsEarned);
      spent += static_cast<double>(r->coinsSpent);
      ++s.ends[r->end];
    }
    s.score = SpreadOf(score);
    s.turns = SpreadOf(turns);
    s.seconds = SpreadOf(seconds);
    // A configuration enters `order` only together with a record, so the divisor is at least 1.
    s.coinsPerGame = coins / static_cast<double>(games.size());
    s.coinsSpentPerGame = spent / static_cast<double>(games.size());
    summaries.push_back(std::move(s));
  }
  return summaries;
}

namespace {

std::string SpreadLine(const char* name, const Spread& s) {
  return fmt::format("  {:<8} mean {:9.1f}  median {:9.1f}  p10 {:9.1f}  p90 {:9.1f}\n", name, s.mean, s.median, s.p10,
                     s.p90);
}

// Works character by character, so the ampersand of a replacement is not escaped again: "a<b"
// becomes "a&lt;b". It serves both element text and the double-quoted attributes used here.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The legend and the bars both pick a colour by position modulo 4, so a fifth configuration shares
// the first one's colour. A change in the number of colours has to reach both places.
const char* const COLOURS[] = {"#3b82f6", "#f59e0b", "#10b981", "#ef4444"};

// One histogram as inline SVG: the same bins for every configuration, bars side by side.
std::string Histogram(const std::string& title, const std::vector<std::string>& configs,
                      const std::map<std::string, std::vector<double>>& values) {
  constexpr int BINS = 20, WIDTH = 640, HEIGHT = 220, LEFT = 40, BOTTOM = 30;
  // The range covers the values of all configurations together, so that their bars can be
  // compared. `any` lets the first value set both ends; starting from 0 would stretch the axis
  // down to zero.
  double low = 0.0, high = 0.0;
  bool any = false;
  for (const auto& [config, list] : values) {
    for (double v : list) {
      low = any ? std::min(low, v) : v;
      high = any ? std::max(high, v) : v;
      any = true;
    }
  }
  if (!any) return "";
  // When all values are equal the range is widened to 1, which keeps the bin width above zero and
  // puts every value in the first bin.
  if (high <= low) high = low + 1.0;
  const double width = (high - low) / BINS;
  std::vector<std::vector<int>> counts(configs.size(), std::vector<int>(BINS, 0));
  int most = 1;
  for (std::size_t c = 0; c < configs.size(); ++c) {
    // `at` throws for a configuration without a list, so `values` needs an entry for each name in
    // `configs`; ReportHtml builds both from the same records.
    for (double v : values.at(configs[c])) {
      // The highest value would land one past the end: for 0 to 100 the width is 5 and 100 gives
      // bin 20, which is held to 19.
      const int bin = std::min(BINS - 1, static_cast<int>((v - low) / width));
      most = std::max(most, ++counts[c][static_cast<std::size_t>(bin)]);
    }
  }
  std::string svg = fmt::format("<figure><figcaption>{}</figcaption><svg xmlns=\"http://www.w3.org/2000/svg\" "
                                "width=\"{}\" height=\"{}\" role=\"img\">",
                                Escape(title), WIDTH, HEIGHT);
  // Leaves 10 pixels free at the top and right, so the plot is 590 by 180. Each bin is 29.5 wide
  // and is shared equally, 14.75 per bar with two configurations.
  const double plotWidth = WIDTH - LEFT - 10, plotHeight = HEIGHT - BOTTOM - 10;
  const double barWidth = plotWidth / BINS / static_cast<double>(configs.size());
  for (std::size_t c = 0; c < configs.size(); ++c) {
    for (int b = 0; b < BINS; ++b) {
      const int n = counts[c][static_cast<std::size_t>(b)];
      if (n == 0) continue;
      // Heights are relative to the fullest bin of any configuration, so they compare counts of
      // games and not shares. A configuration with more games draws taller bars.
      const double h = plotHeight * n / most;
      // SVG's y grows downwards, so a bar starts at the baseline minus its height. One pixel is
      // taken off the width as a gap, but a bar never gets thinner than 1.
      svg += fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"{}\">"
                         "<title>{}: {} games in {:.0f}..{:.0f}</title></rect>",
                         LEFT + b * plotWidth / BINS + c * barWidth, 10 + plotHeight - h, std::max(1.0, barWidth - 1),
                         h, COLOURS[c % 4], Escape(configs[c]), n, low + b * width, low + (b + 1) * width);
    }
  }
  svg += fmt::format("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#333\"/>", LEFT, 10 + plotHeight,
                     WIDTH - 10, 10 + plotHeight);
  svg += fmt::format("<text x=\"{}\" y=\"{}\" font-size=\"12\">{:.0f}</text>", LEFT, HEIGHT - 8, low);
  svg += fmt::format("<text x=\"{}\" y=\"{}\" font-size=\"12\" text-anchor=\"end\">{:.0f}</text>", WIDTH - 10,
                     HEIGHT - 8, high);
  // The count that a full-height bar stands for.
  svg += fmt::format("<text x=\"4\" y=\"20\" font-size=\"12\">{}</text>", most);
  svg += "</svg></figure>\n";
  return svg;
}

}  // namespace

std::string SummaryText(const std::vector<ConfigSummary>& summaries, double wallSeconds, bool interrupted) {
  long games = 0;
  for (const auto& s : summaries) games += s.games;
  std::string text;
  if (interrupted) text += "interrupted: the summary covers the games that were finished\n";
  text += fmt::format("games {}", games);
  // Zero also leaves the rate out, which avoids dividing by it.
  if (wallSeconds > 0.0) text += fmt::format("  games/s {:.1f}", static_cast<double>(games) / wallSeconds);
  text += "\n";
  for (const auto& s : summaries) {
    text += fmt::format("config {}: {} games\n", s.config, s.games);
    text += SpreadLine("score", s.score);
    text += SpreadLine("turns", s.turns);
    text += SpreadLine("seconds", s.seconds);
    text += fmt::format("  coins per game: earned {:.1f}, spent {:.1f}\n", s.coinsPerGame, s.coinsSpentPerGame);
    std::string ends;
    // The map keeps the endings in alphabetical order, so the line reads the same whatever order
    // the games finished in.
    for (const auto& [end, n] : s.ends) ends += fmt::format("{}{} {}", ends.empty() ? "" : ", ", end, n);
    text += "  ended: " + ends + "\n";
  }
  return text;
}

std::string ReportHtml(const std::vector<GameRecord>& records, const std::string& title) {
  const auto summaries = Summarize(records);
  std::vector<std::string> configs;
  for (const auto& s : summaries) configs.push_back(s.config);
  // Groups one figure per game by configuration. The map's own order does not matter, since
  // Histogram looks its lists up through `configs`.
  auto collect = [&records](const std::function<double(const GameRecord&)>& pick) {
    std::map<std::string, std::vector<double>> values;
    for (const GameRecord& r : records) values[r.config].push_back(pick(r));
    return values;
  };
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Escape(title) +
      "</title>\n<style>body{font-family:sans-serif;margin:2em;color:#222}table{border-collapse:collapse}"
      "td,th{border:1px solid #ccc;padding:4px 10px;text-align:right}th:first-child,td:first-child{text-align:left}"
      "figure{display:inline-block;margin:1em}figcaption{font-weight:bold}.key span{display:inline-block;width:1em;"
      "height:1em;margin:0 .3em 0 1em;vertical-align:middle}</style></head><body>\n<h1>" +
      Escape(title) + "</h1>\n";
  html += "<p class=\"key\">";
  for (std::size_t c = 0; c < configs.size(); ++c) {
    html += fmt::format("<span style=\"background:{}\"></span>{}", COLOURS[c % 4], Escape(configs[c]));
  }
  html += "</p>\n<table><tr><th>configuration</th><th>games</th><th>score mean</th><th>score median</th>"
          "<th>score p10</th><th>score p90</th><th>turns mean</th><th>length mean (s)</th><th>length median (s)</th>"
          "<th>coins per game</th></tr>\n";
  for (const auto& s : summaries) {
    html += fmt::format("<tr><td>{}</td><td>{}</td><td>{:.1f}</td><td>{:.1f}</td><td>{:.1f}</td><td>{:.1f}</td>"
                        "<td>{:.1f}</td><td>{:.1f}</td><td>{:.1f}</td><td>{:.1f}</td></tr>\n",
                        Escape(s.config), s.games, s.score.mean, s.score.median, s.score.p10, s.score.p90,
                        s.turns.mean, s.seconds.mean, s.seconds.median, s.coinsPerGame);
  }
  html += "</table>\n";
  if (summaries.size() >= 2) {
    // The first configuration in the records is the baseline, so the order of the input decides
    // what the others are measured against.
    const ConfigSummary& a = summaries[0];
    html += "<h2>Against " + Escape(a.config) + "</h2>\n<table><tr><th>configuration</th><th>score mean</th>"
            "<th>turns mean</th><th>length mean</th><th>coins per game</th></tr>\n";
    auto change = [](double from, double to) {
      // A change from 200 to 250 reads "+25.0 %". A baseline of zero has no percentage.
      return from == 0.0 ? std::string("n/a") : fmt::format("{:+.1f} %", (to - from) / from * 100.0);
    };
    for (std::size_t i = 1; i < summaries.size(); ++i) {
      const ConfigSummary& b = summaries[i];
      html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n", Escape(b.config),
                          change(a.score.mean, b.score.mean), change(a.turns.mean, b.turns.mean),
                          change(a.seconds.mean, b.seconds.mean), change(a.coinsPerGame, b.coinsPerGame));
    }
    html += "</table>\n";
  }
  html += Histogram("Score", configs, collect([](const GameRecord& r) { return r.score; }));
  html += Histogram("Game length (game seconds)", configs, collect([](const GameRecord& r) { return r.gameSeconds; }));
  html += Histogram("Coins earned per game", configs,
                    collect([](const GameRecord& r) { return static_cast<double>(r.coinsEarned); }));
  html += "</body></html>\n";
  return html;
}

}  // namespace game::sim
