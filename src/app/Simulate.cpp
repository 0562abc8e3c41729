#include "app/Simulate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/RandomFactory.h"
#include "platform/services/LocalAdNetwork.h"
#include "sim/Bot.h"
#include "sim/SimGame.h"
#include "sim/Summary.h"

#ifndef MERGE_BUILD_ID
#define MERGE_BUILD_ID "unknown"
#endif
#ifndef MERGE_REPORT_LIBS_DIR
#define MERGE_REPORT_LIBS_DIR ""
#endif

namespace game::sim {

namespace {

// The signal that stops the run: Ctrl+C's SIGINT, or the SIGTERM a batch system sends at its
// time limit. Both stop alike: the games in progress are dropped, the finished ones kept.
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void OnInterrupt(int signal) { g_interrupted = signal; }

// Exit statuses besides 0, 1 (a file could not be written, a soak failed) and 2 (usage).
constexpr int EXIT_ABNORMAL_GAMES = 3;  // some games ended otherwise than in game over

struct SimCommand {
  bool summarize = false;
  bool resume = false;
  std::vector<std::string> inputs;  // --summarize files
  long games = 0;
  std::uint64_t seed = 1;
  int jobs = 1;
  int shard = 1, shards = 1;
  std::vector<std::string> remoteConfigs;
  std::string sweepKey;
  std::vector<std::string> sweepValues;
  std::optional<std::string> out;
  std::optional<std::string> report;
  std::optional<std::string> carry;
  SimOptions options;
  std::string commandLine;
};

const char* USAGE =
    "usage: merge-game --simulate --games N [--level easy|medium|hard|infinity] [--seed S] [--jobs J]\n"
    "                  [--bot greedy|random|lookahead|fickle] [--skill 0..1] [--remote-config FILE]...\n"
    "                  [--sweep KEY=A,B,C] [--ads finish|cancel|fail|none] [--out FILE.jsonl [--resume]]\n"
    "                  [--report FILE.html] [--shard K/N] [--think SCALE] [--max-minutes M] [--no-skip]\n"
    "                  [--carry DIR] [--soak]\n"
    "       merge-game --summarize FILE.jsonl... [--report FILE.html]\n";

constexpr std::size_t MAX_SWEEP_VALUES = 16;

std::optional<std::string> Parse(const std::vector<std::string>& args, SimCommand& c) {
  bool gamesGiven = false;
  std::optional<std::string> adsFlag;
  for (const std::string& a : args) c.commandLine += (c.commandLine.empty() ? "merge-game " : " ") + a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto number = [](const std::string& text, long low, long high) -> std::optional<long> {
      char* end = nullptr;
      const long n = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || n < low || n > high) return std::nullopt;
      return n;
    };
    if (a == "--simulate") continue;
    if (a == "--summarize") {
      c.summarize = true;
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) c.inputs.push_back(args[++i]);
      if (c.inputs.empty()) return "--summarize needs one or more JSONL files";
      continue;
    }
    if (a == "--soak") {
      c.options.soak = true;
      continue;
    }
    if (a == "--no-skip") {
      c.options.skipTime = false;
      continue;
    }
    if (a == "--resume") {
      c.resume = true;
      continue;
    }
    const auto v = value();
    if (!v) return fmt::format("{} needs a value", a);
    if (a == "--games") {
      const auto n = number(*v, 1, 100000000);
      if (!n) return fmt::format("--games is a whole number of at least 1, not \"{}\"", *v);
      c.games = *n;
      gamesGiven = true;
    } else if (a == "--level") {
      if (*v != "easy" && *v != "medium" && *v != "hard" && *v != "infinity") {
        return fmt::format("--level is easy, medium, hard or infinity, not \"{}\"", *v);
      }
      c.options.level = *v;
    } else if (a == "--seed") {
      const auto seed = engine::RandomFactory::ParseSeed(*v);
      if (!seed) return fmt::format("--seed is a whole number, not \"{}\"", *v);
      c.seed = *seed;
    } else if (a == "--jobs") {
      const auto n = number(*v, 1, 1024);
      if (!n) return fmt::format("--jobs is a whole number from 1 to 1024, not \"{}\"", *v);
      c.jobs = static_cast<int>(*n);
    } else if (a == "--bot") {
      if (!MakeBot(*v)) {
        std::string names;
        for (const std::string& name : BotNames()) names += (names.empty() ? "" : ", ") + name;
        return fmt::format("--bot is one of {}, not \"{}\"", names, *v);
      }
      c.options.bot = *v;
    } else if (a == "--remote-config") {
      c.remoteConfigs.push_back(*v);
    } else if (a == "--sweep") {
      const auto eq = v->find('=');
      if (eq == std::string::npos || eq == 0) return fmt::format("--sweep is KEY=A,B,C, not \"{}\"", *v);
      c.sweepKey = v->substr(0, eq);
      std::stringstream values(v->substr(eq + 1));
      for (std::string one; std::getline(values, one, ',');) {
        if (one.empty()) return fmt::format("--sweep has an empty value in \"{}\"", *v);
        if (std::find(c.sweepValues.begin(), c.sweepValues.end(), one) != c.sweepValues.end()) {
          return fmt::format("--sweep names \"{}\" twice", one);
        }
        c.sweepValues.push_back(one);
      }
      if (c.sweepValues.size() < 2 || c.sweepValues.size() > MAX_SWEEP_VALUES) {
        return fmt::format("--sweep takes 2 to {} values, not \"{}\"", MAX_SWEEP_VALUES, *v);
      }
    } else if (a == "--ads") {
      adsFlag = *v;
      if (!engine::ParseAdBehaviour(*v)) return fmt::format("--ads is finish, cancel, fail or none, not \"{}\"", *v);
    } else if (a == "--out") {
      c.out = *v;
    } else if (a == "--report") {
      c.report = *v;
    } else if (a == "--carry") {
      c.carry = *v;
    } else if (a == "--think") {
      char* end = nullptr;
      const double s = std::strtod(v->c_str(), &end);
      if (*end != '\0' || !(s >= 0.0 && s <= 600.0)) return fmt::format("--think is 0 to 600, not \"{}\"", *v);
      c.options.thinkSeconds = s;
    } else if (a == "--skill") {
      // The look-ahead bot's share of its own best moves (the rest are random).
      char* end = nullptr;
      const double s = std::strtod(v->c_str(), &end);
      if (*end != '\0' || !(s >= 0.0 && s <= 1.0)) return fmt::format("--skill is 0 to 1, not \"{}\"", *v);
      c.options.skill = s;
    } else if (a == "--max-minutes") {
      const auto n = number(*v, 1, 24 * 60);
      if (!n) return fmt::format("--max-minutes is a whole number from 1 to 1440, not \"{}\"", *v);
      c.options.maxGameSeconds = static_cast<double>(*n) * 60.0;
    } else if (a == "--shard") {
      const auto slash = v->find('/');
      const auto k = slash == std::string::npos ? std::nullopt : number(v->substr(0, slash), 1, 1000000);
      const auto n = slash == std::string::npos ? std::nullopt : number(v->substr(slash + 1), 1, 1000000);
      if (!k || !n || *k > *n) return fmt::format("--shard is K/N with 1 <= K <= N, not \"{}\"", *v);
      c.shard = static_cast<int>(*k);
      c.shards = static_cast<int>(*n);
    } else {
      return fmt::format("unknown option \"{}\"", a);
    }
  }
  if (!c.summarize && !gamesGiven) return "--simulate needs --games N";
  if (c.remoteConfigs.size() > 4) return "at most four --remote-config files";
  if (!c.sweepKey.empty() && c.remoteConfigs.size() > 1) return "--sweep takes at most one --remote-config (its base)";
  if (c.resume && !c.out) return "--resume needs the --out file of the run to finish";
  if (c.resume && c.carry) return "--resume cannot finish a --carry run (its games share one folder)";
  for (const std::optional<std::string>* output : {&c.out, &c.report}) {
    const std::string problem = *output ? engine::OutputPathProblem(**output) : std::string();
    if (!problem.empty()) return fmt::format("cannot write \"{}\": {}", **output, problem);
  }
  // The environment's ad mode, as for the other runs; the flag wins.
  std::optional<engine::AdBehaviour> ads =
      adsFlag ? engine::ParseAdBehaviour(*adsFlag) : engine::AdBehaviourFromEnvironment();
  c.options.ads = ads.value_or(engine::AdBehaviour::Finish);
  return std::nullopt;
}

// `config` is an index into the list of configurations. `game` is the number within the whole run,
// not within the shard, because the seed is derived from it.
struct WorkItem {
  std::size_t config = 0;
  long game = 0;
};

// A game's throw-away data folder: in memory where the machine has a shared-memory file system,
// since every save is flushed to disk and the games write thousands of them.
// MERGE_SIM_TMPDIR names another place.
std::string TempFolder() {
  std::error_code ec;
  std::filesystem::path base;
  if (const char* chosen = std::getenv("MERGE_SIM_TMPDIR"); chosen != nullptr && *chosen != '\0') {
    base = chosen;
  } else {
    base = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
               ? std::filesystem::path("/dev/shm")
               : std::filesystem::temp_directory_path();
  }
  std::string pattern = (base / "merge-sim-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Plays the items and hands each finished game's line to `emit` with its item's index; stops
// early on a stop signal. `next` hands out the index of the next item (past the end: none left).
void PlayItems(const SimCommand& c, const std::vector<SimOptions>& configs, const std::vector<WorkItem>& items,
               const std::function<std::size_t()>& next,
               const std::function<void(std::size_t, const GameRecord&)>& emit) {
  for (std::size_t index = next(); index < items.size(); index = next()) {
    const WorkItem& item = items[index];
    if (g_interrupted) return;
    SimOptions options = configs[item.config];
    options.interrupted = [] { return g_interrupted != 0; };
    const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(item.game);
    GameRecord record;
    if (c.carry) {
      options.filesInMemory = false;  // the folder is the user's, kept between games and runs
      record = PlayGame(item.game, seed, *c.carry, options);
    } else {
      const std::string folder = TempFolder();
      if (folder.empty()) {
        std::fprintf(stderr, "merge-game: cannot make a data folder for game %ld\n", item.game);
        return;
      }
      record = PlayGame(item.game, seed, folder, options);
      // Removed however the game ended, a stopped one too: a run leaves no folders behind.
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
    if (record.end == "interrupted") return;
    emit(index, record);
  }
}

// Reports to stderr, so the summary on stdout stays free of progress lines.
class Progress {
 public:
  explicit Progress(long total) : _total(total), _start(std::chrono::steady_clock::now()), _last(_start) {}
  void Game(long done) {
    const auto now = std::chrono::steady_clock::now();
    // At most one line every two seconds, except that the last game is reported however soon it
    // comes.
    if (now - _last < std::chrono::seconds(2) && done < _total) return;
    _last = now;
    const double seconds = Elapsed();
    // Both divisions are guarded against zero. After 40 of 100 games in 20 s the rate is 2.0
    // games/s, which leaves 30 s.
    const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    const double left = rate > 0.0 ? static_cast<double>(_total - done) / rate : 0.0;
    std::fprintf(stderr, "games %ld/%ld  %.1f games/s  %.0f s left\n", done, _total, rate, left);
  }
  double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count(); }

 private:
  long _total;
  std::chrono::steady_clock::time_point _start, _last;
};

// Where the finished games go, in the run's order whatever the order they finish in: their
// lines (written and flushed one by one, so a run stopped at any moment keeps every game it
// finished, in order), their CSV rows, and the figures. Only the games finished out of order
// wait here, never the whole run.
class Sink {
 public:
  Sink(std::FILE* out, std::FILE* csv, Figures& figures, std::size_t first)
      : _out(out), _csv(csv), _figures(figures), _next(first) {}

  void Add(std::size_t index, GameRecord record) {
    _waiting.emplace(index, std::move(record));
    for (auto it = _waiting.begin(); it != _waiting.end() && it->first == _next; it = _waiting.erase(it), ++_next) {
      Write(it->second);
    }
  }
  // A game that came back broken (a worker that died): the games after it are written at the end.
  void Flush() {
    for (auto& [index, record] : _waiting) Write(record);
    _waiting.clear();
  }
  long Written() const { return _written; }
  bool Failed() const { return _failed; }
  void Write(const GameRecord& r) {
    ++_written;
    _figures.Add(r);
    if (r.end == "soak_failure" || r.end == "stuck" || r.end == "time_limit") {
      std::fprintf(stderr, "merge-game: game %ld (seed %llu) %s: %s\n", r.game, static_cast<unsigned long long>(r.seed),
                   r.end.c_str(), r.detail.c_str());
      if (r.end != "time_limit") ++failures;
    }
    if (_out != nullptr) {
      const std::string line = r.ToJsonLine() + "\n";
      _failed = std::fwrite(line.data(), 1, line.size(), _out) != line.size() || std::fflush(_out) != 0 || _failed;
    }
    if (_csv != nullptr) {
      const std::string row = r.ToCsvRow();
      _failed = std::fwrite(row.data(), 1, row.size(), _csv) != row.size() || std::fflush(_csv) != 0 || _failed;
    }
  }
  int failures = 0;

 private:
  std::FILE* _out;
  std::FILE* _csv;
  Figures& _figures;
  std::size_t _next;
  std::map<std::size_t, GameRecord> _waiting;
  long _written = 0;
  bool _failed = false;
};

// Runs the items from `first` on `jobs` worker processes, handing each game to the sink.
void PlayOnWorkers(const SimCommand& c, const std::vector<SimOptions>& configs, const std::vector<WorkItem>& items,
                   std::size_t first, Sink& sink, Progress& progress) {
  long done = 0;
  const int jobs = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(c.jobs), items.size() - std::min(first, items.size())));
  if (jobs <= 1) {
    std::size_t upNext = first;
    PlayItems(
        c, configs, items, [&upNext] { return upNext++; },
        [&](std::size_t index, const GameRecord& r) {
          sink.Add(index, r);
          progress.Game(++done);
        });
    return;
  }
  std::fflush(nullptr);
  // The workers take the games one at a time from a counter they share, so one that drew short
  // games goes on with more instead of idling while another finishes a fixed share.
  void* shared =
      ::mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::fprintf(stderr, "merge-game: cannot share the game counter with the workers\n");
    return;
  }
  auto* upNext = new (shared) std::atomic<std::size_t>(first);
  struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
  };
  std::vector<Worker> workers;
  for (int j = 0; j < jobs; ++j) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) break;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFds[0]);
      for (const Worker& w : workers) ::close(w.fd);
      PlayItems(
          c, configs, items, [upNext] { return upNext->fetch_add(1); },
          [&](std::size_t index, const GameRecord& r) {
            const std::string line = std::to_string(index) + "\t" + r.ToJsonLine() + "\n";
            std::size_t written = 0;
            while (written < line.size()) {
              const ssize_t n = ::write(pipeFds[1], line.data() + written, line.size() - written);
              if (n < 0 && errno == EINTR) continue;
              if (n <= 0) ::_exit(1);
              written += static_cast<std::size_t>(n);
            }
          });
      ::close(pipeFds[1]);
      std::exit(0);  // not _exit: the sanitizer build's leak check runs at exit
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
      ::close(pipeFds[0]);
      break;
    }
    workers.push_back({pid, pipeFds[0], {}});
  }
  std::size_t open = workers.size();
  bool forwarded = false;
  while (open > 0) {
    // Ctrl+C reaches the whole process group from a terminal, but a kill only us: pass it on, so
    // each worker drops its game in progress and ends.
    if (g_interrupted && !forwarded) {
      forwarded = true;
      for (const Worker& w : workers) ::kill(w.pid, SIGINT);
    }
    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    for (Worker& w : workers) {
      if (w.fd < 0) continue;
      fds.push_back({w.fd, POLLIN, 0});
      owners.push_back(&w);
    }
    if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      Worker& w = *owners[i];
      char buffer[65536];
      const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(w.fd);
        w.fd = -1;
        --open;
        continue;
      }
      w.pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t end;
      while ((end = w.pending.find('\n')) != std::string::npos) {
        const std::string line = w.pending.substr(0, end);
        w.pending.erase(0, end + 1);
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        if (auto r = GameRecord::FromJsonLine(line.substr(tab + 1))) {
          sink.Add(static_cast<std::size_t>(std::stoull(line.substr(0, tab))), std::move(*r));
          progress.Game(++done);
        }
      }
    }
  }
  bool abnormal = false;
  for (const Worker& w : workers) {
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {}
    if (!g_interrupted && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
      std::fprintf(stderr, "merge-game: a simulator worker ended abnormally (status %d)\n", status);
      abnormal = true;
    }
  }
  // Games after one a dead worker never finished still count; their lines come last.
  if (abnormal) sink.Flush();
  ::munmap(shared, sizeof(std::atomic<std::size_t>));
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  // Tested after the flush, because a full disk may show only when the buffered text is really
  // written.
  if (!out) {
    std::fprintf(stderr, "merge-game: cannot write \"%s\"\n", path.c_str());
    return false;
  }
  return true;
}

// Whether `path` can take a file: refused when it is there and is not a regular file (a folder,
// a device, a pipe), or when its folder is missing or not writable. Checked before the first game,
// so a run of hours does not end unable to write what it found.
std::optional<std::string> CannotWrite(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return fmt::format("\"{}\" is there and is not a regular file", path);
    if (::access(path.c_str(), W_OK) != 0) return fmt::format("\"{}\" cannot be written", path);
    return std::nullopt;
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return fmt::format("the folder of \"{}\" is not there", path);
  if (::access(folder.c_str(), W_OK) != 0) return fmt::format("the folder of \"{}\" cannot be written", path);
  return std::nullopt;
}

// The CSV export beside the JSON lines: "games.jsonl" -> "games.csv".
std::string CsvPath(const std::string& out) {
  std::filesystem::path path(out);
  path.replace_extension(".csv");
  if (path.string() == out) path += ".csv";
  return path.string();
}

ChartLibrary LoadCharts() {
  ChartLibrary charts;
  std::string dir = MERGE_REPORT_LIBS_DIR;
  if (const char* chosen = std::getenv("MERGE_REPORT_LIBS"); chosen != nullptr && *chosen != '\0') dir = chosen;
  for (const char* file :
       {"vega/build/vega.min.js", "vega-lite/build/vega-lite.min.js", "vega-embed/build/vega-embed.min.js"}) {
    std::ifstream in(std::filesystem::path(dir) / file, std::ios::binary);
    if (!in) {
      charts.scripts.clear();
      charts.missing = fmt::format(
          "the chart library is not installed ({}/{} is missing; "
          "scripts/install-report-libs.sh installs it)",
          dir, file);
      return charts;
    }
    std::stringstream text;
    text << in.rdbuf();
    charts.scripts.push_back(text.str());
  }
  return charts;
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

int Finish(const SimCommand& c, Figures& figures, const RunRecord& run, double wallSeconds, int signal, bool ok,
           int failures) {
  std::fputs(SummaryText(figures, wallSeconds, signal != 0).c_str(), stdout);
  std::fflush(stdout);
  if (c.report) ok = WriteFile(*c.report, ReportHtml(figures, run, LoadCharts())) && ok;
  if (signal == SIGTERM) return 128 + SIGTERM;
  if (signal != 0) return 130;
  if (!ok) return 1;
  if (c.options.soak && failures > 0) return 1;
  if (figures.Abnormal() > 0) {
    std::fprintf(stderr, "merge-game: %ld of %ld games did not end in game over\n", figures.Abnormal(),
                 figures.Games());
    return EXIT_ABNORMAL_GAMES;
  }
  return 0;
}

// Reads JSON lines one at a time; the figures only are kept. Each group's games are checked: a
// game (seed) that comes twice is refused, games missing from a group's range are reported.
int Summarize(const SimCommand& c) {
  if (c.report) {
    if (auto why = CannotWrite(*c.report)) {
      std::fprintf(stderr, "merge-game: --report: %s\n", why->c_str());
      return 2;
    }
  }
  // A first pass learns the configurations, in the order they come up, so a game's pair is
  // settled as soon as its lines under all of them are in (the figures keep no game for long).
  std::vector<std::string> configs;
  for (const std::string& input : c.inputs) {
    std::ifstream in(input);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_object() || !j.contains("config") || !j["config"].is_string()) continue;
      const std::string config = j["config"].get<std::string>();
      if (std::find(configs.begin(), configs.end(), config) == configs.end()) configs.push_back(config);
    }
  }
  Figures figures(configs);
  struct Seen {
    std::vector<bool> games;
    std::optional<std::int64_t> seedBase;
    long count = 0;
  };
  std::map<GroupKey, Seen> seen;
  bool duplicated = false;
  for (const std::string& input : c.inputs) {
    std::ifstream in(input);
    if (!in) {
      std::fprintf(stderr, "merge-game: cannot read \"%s\"\n", input.c_str());
      return 1;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (line.empty()) continue;
      std::string error;
      auto r = GameRecord::FromJsonLine(line, &error);
      if (!r) {
        std::fprintf(stderr, "merge-game: %s:%d: %s; line skipped\n", input.c_str(), number, error.c_str());
        continue;
      }
      Seen& s = seen[GroupKey{r->config, r->level, r->bot, r->ads}];
      const auto base = static_cast<std::int64_t>(r->seed) - static_cast<std::int64_t>(r->game);
      if (r->game < 0 || (s.seedBase && *s.seedBase != base)) {
        std::fprintf(stderr, "merge-game: %s:%d: game %ld has seed %llu, not of the run the other lines come from\n",
                     input.c_str(), number, r->game, static_cast<unsigned long long>(r->seed));
        duplicated = true;
        continue;
      }
      s.seedBase = base;
      const auto game = static_cast<std::size_t>(r->game);
      if (s.games.size() <= game) s.games.resize(game + 1, false);
      if (s.games[game]) {
        std::fprintf(stderr, "merge-game: %s:%d: game %ld (seed %llu) of %s comes twice\n", input.c_str(), number,
                     r->game, static_cast<unsigned long long>(r->seed), r->config.c_str());
        duplicated = true;
        continue;
      }
      s.games[game] = true;
      ++s.count;
      figures.Add(*r);
    }
  }
  if (duplicated) {
    std::fputs("merge-game: the files hold the same games twice (or games of other runs); nothing summarized\n",
               stderr);
    return 2;
  }
  for (const auto& [key, s] : seen) {
    const long missing = static_cast<long>(s.games.size()) - s.count;
    if (missing == 0) continue;
    std::string ranges;
    int shown = 0;
    for (std::size_t i = 0; i < s.games.size() && shown < 5; ++i) {
      if (s.games[i]) continue;
      std::size_t j = i;
      while (j + 1 < s.games.size() && !s.games[j + 1]) ++j;
      ranges += (ranges.empty() ? "" : ", ") + (i == j ? std::to_string(i) : fmt::format("{}-{}", i, j));
      ++shown;
      i = j;
    }
    std::printf("gap: %s lacks %ld of games 0-%zu (%s%s)\n", key.Label().c_str(), missing, s.games.size() - 1,
                ranges.c_str(), shown == 5 ? ", ..." : "");
  }
  RunRecord run;
  run.command = c.commandLine;
  run.build = MERGE_BUILD_ID;
  run.date = UtcNow();
  run.seeds = "as in the merged files";
  return Finish(c, figures, run, -1.0, 0, true, 0);
}

// Each configuration's file is read once, before the first game, and played to its first board:
// a file that is not a JSON object, or that the game refuses in part, stops the run; a key the
// game does not know is warned about once.
std::optional<std::string> CheckRemoteConfig(const std::string& name, const std::string& text, const SimOptions& base) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) return fmt::format("the remote configuration \"{}\" is not JSON", name);
  if (!document.is_object()) return fmt::format("the remote configuration \"{}\" is not a JSON object", name);
  const std::string folder = TempFolder();
  if (folder.empty()) return std::string("cannot make a data folder to check the remote configuration");
  SimOptions probe = base;
  probe.remoteConfig = text;
  probe.probe = true;
  std::vector<std::string> keys;
  probe.remoteKeys = &keys;
  std::vector<std::string> errors;
  {
    engine::LogCapture capture;
    const GameRecord record = PlayGame(0, 1, folder, probe);
    errors = capture.Texts(engine::LogLevel::Error);
    if (record.end != "probe") errors.push_back("the game did not start on it (" + record.end + ")");
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (!errors.empty()) {
    std::string why;
    for (const std::string& e : errors) why += "\n  " + e;
    return fmt::format("the game refuses the remote configuration \"{}\":{}", name, why);
  }
  for (const auto& entry : document.items()) {
    if (std::find(keys.begin(), keys.end(), entry.key()) == keys.end()) {
      std::fprintf(stderr,
                   "merge-game: warning: the remote configuration \"%s\" has the key \"%s\", which the game "
                   "does not read\n",
                   name.c_str(), entry.key().c_str());
    }
  }
  return std::nullopt;
}

// The lines a stopped run left: each must be the item the run would have written there. A last
// line cut short by the stop is dropped. The count of lines kept, or why the file is not this
// run's.
std::variant<std::size_t, std::string> ReadPartialRun(const std::string& path, const std::vector<WorkItem>& items,
                                                      const std::vector<SimOptions>& configs, std::uintmax_t* keptBytes,
                                                      Figures& figures, std::FILE* csv) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::size_t{0};  // nothing yet: the run starts from its first game
  std::string line;
  std::size_t count = 0;
  std::uintmax_t bytes = 0;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // no newline: cut short
    auto r = GameRecord::FromJsonLine(line);
    if (!r) return fmt::format("line {} of \"{}\" is not a game's line", count + 1, path);
    if (count >= items.size()) return fmt::format("\"{}\" holds more games than this run plays", path);
    const WorkItem& item = items[count];
    const SimOptions& o = configs[item.config];
    if (r->game != item.game || r->config != o.configName || r->level != o.level || r->bot != o.bot ||
        r->ads != engine::ToString(o.ads)) {
      return fmt::format("line {} of \"{}\" is game {} of {} ({}, {}), where this run plays game {} of {} ({}, {})",
                         count + 1, path, r->game, r->config, r->level, r->bot, item.game, o.configName, o.level,
                         o.bot);
    }
    figures.Add(*r);
    if (csv != nullptr) {
      const std::string row = r->ToCsvRow();
      std::fwrite(row.data(), 1, row.size(), csv);
    }
    ++count;
    bytes += line.size() + 1;
  }
  *keptBytes = bytes;
  return count;
}

}  // namespace

bool WantsSimulator(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--simulate" || a == "--summarize") return true;
  }
  return false;
}

int RunSimulator(const std::vector<std::string>& args) {
  SimCommand c;
  if (const auto error = Parse(args, c)) {
    std::fprintf(stderr, "merge-game: %s\n%s", error->c_str(), USAGE);
    return 2;
  }
  // The games' own info lines would drown the output; MERGE_LOG_LEVEL still says otherwise.
  if (std::getenv("MERGE_LOG_LEVEL") == nullptr) engine::Log::SetConsoleLevel(2);
  if (c.summarize) return Summarize(c);
  // From here on a stop signal never cuts a game off in the middle: the check of the
  // configurations finishes (and removes its folder), and no game starts after it.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);

  // The files the run writes, checked before the first game.
  std::vector<std::pair<const char*, std::string>> outputs;
  if (c.out) {
    outputs.push_back({"--out", *c.out});
    outputs.push_back({"--out (its CSV)", CsvPath(*c.out)});
  }
  if (c.report) outputs.push_back({"--report", *c.report});
  for (const auto& [flag, path] : outputs) {
    if (auto why = CannotWrite(path)) {
      std::fprintf(stderr, "merge-game: %s: %s\n", flag, why->c_str());
      return 2;
    }
  }

  std::vector<SimOptions> configs;
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> texts;  // name, text
  if (c.remoteConfigs.empty() && c.sweepKey.empty()) {
    configs.push_back(c.options);
    names.push_back("default");
  }
  for (const std::string& file : c.remoteConfigs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "merge-game: cannot read the remote configuration \"%s\"\n", file.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string name = std::filesystem::path(file).stem().string();
    if (std::find(names.begin(), names.end(), name) != names.end()) name = file;
    names.push_back(name);
    texts.push_back({name, text.str()});
  }
  if (!c.sweepKey.empty()) {
    // Each value of the sweep on top of the base configuration (the one --remote-config, if any).
    nlohmann::json base = nlohmann::json::object();
    if (!texts.empty()) {
      base = nlohmann::json::parse(texts.front().second, nullptr, false);
      if (base.is_discarded() || !base.is_object()) {
        std::fprintf(stderr, "merge-game: the remote configuration \"%s\" is not a JSON object\n",
                     texts.front().first.c_str());
        return 2;
      }
    }
    names.clear();
    texts.clear();
    for (const std::string& value : c.sweepValues) {
      nlohmann::json one = base;
      char* end = nullptr;
      const double number = std::strtod(value.c_str(), &end);
      if (*end == '\0') {
        one[c.sweepKey] = number;
      } else {
        one[c.sweepKey] = value;
      }
      names.push_back(c.sweepKey + "=" + value);
      texts.push_back({names.back(), one.dump()});
    }
  }
  for (const auto& [name, text] : texts) {
    if (auto why = CheckRemoteConfig(name, text, c.options)) {
      std::fprintf(stderr, "merge-game: %s\n", why->c_str());
      return 2;
    }
    SimOptions options = c.options;
    options.remoteConfig = text;
    options.configName = name;
    configs.push_back(std::move(options));
  }
  if (c.carry && c.jobs > 1) {
    std::fputs("merge-game: --carry plays its games one after another in one folder; --jobs is ignored\n", stderr);
    c.jobs = 1;
  }

  // Game by game, each under every configuration, so a seed's pair is complete as soon as its
  // games are and a stopped run has compared all it finished.
  std::vector<WorkItem> items;
  for (long game = c.shard - 1; game < c.games; game += c.shards) {
    for (std::size_t config = 0; config < configs.size(); ++config) items.push_back({config, game});
  }

  Figures figures(names);
  std::FILE* out = nullptr;
  std::FILE* csv = nullptr;
  std::size_t first = 0;
  if (c.out) {
    const std::string csvPath = CsvPath(*c.out);
    csv = std::fopen(csvPath.c_str(), "wb");
    if (csv == nullptr) {
      std::fprintf(stderr, "merge-game: cannot write \"%s\"\n", csvPath.c_str());
      return 1;
    }
    std::fputs(GameRecord::CsvHeader().c_str(), csv);
    if (c.resume) {
      std::uintmax_t kept = 0;
      const auto partial = ReadPartialRun(*c.out, items, configs, &kept, figures, csv);
      if (const auto* why = std::get_if<std::string>(&partial)) {
        std::fprintf(stderr, "merge-game: --resume: %s\n", why->c_str());
        std::fclose(csv);
        return 2;
      }
      first = std::get<std::size_t>(partial);
      std::error_code ec;
      if (std::filesystem::exists(*c.out, ec)) std::filesystem::resize_file(*c.out, kept, ec);
      std::fprintf(stderr, "merge-game: resuming after %zu of %zu games\n", first, items.size());
    }
    out = std::fopen(c.out->c_str(), c.resume ? "ab" : "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "merge-game: cannot write \"%s\"\n", c.out->c_str());
      std::fclose(csv);
      return 1;
    }
  }

  Progress progress(static_cast<long>(items.size() - std::min(first, items.size())));
  Sink sink(out, csv, figures, first);
  PlayOnWorkers(c, configs, items, first, sink, progress);
  bool ok = !sink.Failed();
  if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  if (csv != nullptr) ok = std::fclose(csv) == 0 && ok;
  if (!ok) std::fprintf(stderr, "merge-game: writing the games' lines failed\n");

  RunRecord run;
  run.command = c.commandLine;
  run.build = MERGE_BUILD_ID;
  run.date = UtcNow();
  run.seeds = c.shards > 1
                  ? fmt::format("{} + i for i in 0..{} with i mod {} = {}", c.seed, c.games - 1, c.shards, c.shard - 1)
                  : fmt::format("{} to {}", c.seed, c.seed + static_cast<std::uint64_t>(c.games) - 1);
  run.sweepKey = c.sweepKey;
  run.sweepValues = c.sweepValues;
  return Finish(c, figures, run, progress.Elapsed(), g_interrupted, ok, sink.failures);
}

}  // namespace game::sim
