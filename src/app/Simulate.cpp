#include "app/Simulate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/RandomFactory.h"
#include "platform/services/LocalAdNetwork.h"
#include "sim/Bot.h"
#include "sim/SimGame.h"
#include "sim/Summary.h"

namespace game::sim {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void OnInterrupt(int) { g_interrupted = 1; }

struct SimCommand {
  bool summarize = false;
  std::vector<std::string> inputs;  // --summarize files
  long games = 0;
  std::uint64_t seed = 1;
  int jobs = 1;
  int shard = 1, shards = 1;
  std::vector<std::string> remoteConfigs;
  std::optional<std::string> out;
  std::optional<std::string> report;
  std::optional<std::string> carry;
  SimOptions options;
};

const char* USAGE =
    "usage: merge-game --simulate --games N [--level easy|medium|hard|infinity] [--seed S] [--jobs J]\n"
    "                  [--bot greedy|random|fickle] [--remote-config FILE]... [--ads finish|cancel|fail|none]\n"
    "                  [--out FILE.jsonl] [--report FILE.html] [--shard K/N] [--think SECONDS]\n"
    "                  [--no-skip] [--carry DIR] [--soak]\n"
    "       merge-game --summarize FILE.jsonl... [--report FILE.html]\n";

std::optional<std::string> Parse(const std::vector<std::string>& args, SimCommand& c) {
  bool gamesGiven = false;
  std::optional<std::string> adsFlag;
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
    if (a == "--soak") { c.options.soak = true; continue; }
    if (a == "--no-skip") { c.options.skipTime = false; continue; }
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
      if (!MakeBot(*v)) return fmt::format("--bot is greedy or random, not \"{}\"", *v);
      c.options.bot = *v;
    } else if (a == "--remote-config") {
      c.remoteConfigs.push_back(*v);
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
      if (*end != '\0' || !(s >= 0.0 && s <= 600.0)) return fmt::format("--think is 0 to 600 seconds, not \"{}\"", *v);
      c.options.thinkSeconds = s;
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
  // The environment's ad mode, as for the other runs; the flag wins.
  std::optional<engine::AdBehaviour> ads = adsFlag ? engine::ParseAdBehaviour(*adsFlag) : engine::AdBehaviourFromEnvironment();
  c.options.ads = ads.value_or(engine::AdBehaviour::Finish);
  return std::nullopt;
}

struct WorkItem {
  std::size_t config = 0;
  long game = 0;
};

// A game's throw-away data folder: in memory where the machine has a shared-memory file system,
// since every save is flushed to disk and the games write thousands of them.
std::string TempFolder() {
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
          ? std::filesystem::path("/dev/shm")
          : std::filesystem::temp_directory_path();
  std::string pattern = (base / "merge-sim-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Plays the items and hands each finished game's line to `emit`; stops early on Ctrl+C.
// `next` hands out the index of the next item to play (past the end: none left).
void PlayItems(const SimCommand& c, const std::vector<SimOptions>& configs, const std::vector<WorkItem>& items,
               const std::function<std::size_t()>& next, const std::function<void(const GameRecord&)>& emit) {
  for (std::size_t index = next(); index < items.size(); index = next()) {
    const WorkItem& item = items[index];
    if (g_interrupted) return;
    SimOptions options = configs[item.config];
    options.interrupted = [] { return g_interrupted != 0; };
    const std::uint64_t seed = c.seed + static_cast<std::uint64_t>(item.game);
    GameRecord record;
    if (c.carry) {
      record = PlayGame(item.game, seed, *c.carry, options);
    } else {
      const std::string folder = TempFolder();
      if (folder.empty()) {
        std::fprintf(stderr, "merge-game: cannot make a data folder for game %ld\n", item.game);
        return;
      }
      record = PlayGame(item.game, seed, folder, options);
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
    if (record.end == "interrupted") return;
    emit(record);
  }
}

class Progress {
 public:
  explicit Progress(long total) : _total(total), _start(std::chrono::steady_clock::now()), _last(_start) {}
  void Game(long done) {
    const auto now = std::chrono::steady_clock::now();
    if (now - _last < std::chrono::seconds(2) && done < _total) return;
    _last = now;
    const double seconds = Elapsed();
    const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    const double left = rate > 0.0 ? static_cast<double>(_total - done) / rate : 0.0;
    std::fprintf(stderr, "games %ld/%ld  %.1f games/s  %.0f s left\n", done, _total, rate, left);
  }
  double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count(); }

 private:
  long _total;
  std::chrono::steady_clock::time_point _start, _last;
};

// Runs the items on `jobs` worker processes; the records as they come.
std::vector<GameRecord> PlayOnWorkers(const SimCommand& c, const std::vector<SimOptions>& configs,
                                      const std::vector<WorkItem>& items, Progress& progress) {
  std::vector<GameRecord> records;
  const int jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(c.jobs), items.size()));
  if (jobs <= 1) {
    std::size_t upNext = 0;
    PlayItems(c, configs, items, [&upNext] { return upNext++; }, [&](const GameRecord& r) {
      records.push_back(r);
      progress.Game(static_cast<long>(records.size()));
    });
    return records;
  }
  std::fflush(nullptr);
  // The workers take the games one at a time from a counter they share, so one that drew short
  // games goes on with more instead of idling while another finishes a fixed share.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                        -1, 0);
  if (shared == MAP_FAILED) {
    std::fprintf(stderr, "merge-game: cannot share the game counter with the workers\n");
    return records;
  }
  auto* upNext = new (shared) std::atomic<std::size_t>(0);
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
      PlayItems(c, configs, items, [upNext] { return upNext->fetch_add(1); }, [&](const GameRecord& r) {
        const std::string line = r.ToJsonLine() + "\n";
        std::size_t written = 0;
        while (written < line.size()) {
          const ssize_t n = ::write(pipeFds[1], line.data() + written, line.size() - written);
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
    // each worker stops after its game in progress.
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
        if (auto r = GameRecord::FromJsonLine(w.pending.substr(0, end))) records.push_back(*r);
        w.pending.erase(0, end + 1);
        progress.Game(static_cast<long>(records.size()));
      }
    }
  }
  for (const Worker& w : workers) {
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!g_interrupted && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
      std::fprintf(stderr, "merge-game: a simulator worker ended abnormally (status %d)\n", status);
    }
  }
  ::munmap(shared, sizeof(std::atomic<std::size_t>));
  return records;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  if (!out) {
    std::fprintf(stderr, "merge-game: cannot write \"%s\"\n", path.c_str());
    return false;
  }
  return true;
}

int Finish(const SimCommand& c, std::vector<GameRecord> records, double wallSeconds, bool interrupted,
           const std::vector<std::string>& configOrder) {
  // One order whatever the jobs: configuration, then game.
  std::map<std::string, std::size_t> rank;
  for (std::size_t i = 0; i < configOrder.size(); ++i) rank.emplace(configOrder[i], i);
  std::stable_sort(records.begin(), records.end(), [&rank](const GameRecord& a, const GameRecord& b) {
    const auto ra = rank.count(a.config) ? rank.at(a.config) : rank.size();
    const auto rb = rank.count(b.config) ? rank.at(b.config) : rank.size();
    return ra != rb ? ra < rb : a.game < b.game;
  });
  bool ok = true;
  if (c.out) {
    std::string text;
    for (const GameRecord& r : records) text += r.ToJsonLine() + "\n";
    ok = WriteFile(*c.out, text) && ok;
  }
  std::fputs(SummaryText(Summarize(records), wallSeconds, interrupted).c_str(), stdout);
  if (c.report) ok = WriteFile(*c.report, ReportHtml(records, "Simulated games")) && ok;
  int failures = 0;
  for (const GameRecord& r : records) {
    if (r.end == "soak_failure" || r.end == "stuck") {
      ++failures;
      std::fprintf(stderr, "merge-game: game %ld (seed %llu) %s: %s\n", r.game, static_cast<unsigned long long>(r.seed),
                   r.end.c_str(), r.detail.c_str());
    }
  }
  if (interrupted) return 130;
  if (!ok) return 1;
  return c.options.soak && failures > 0 ? 1 : 0;
}

int Summarize(const SimCommand& c) {
  std::vector<GameRecord> records;
  std::vector<std::string> order;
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
      if (std::find(order.begin(), order.end(), r->config) == order.end()) order.push_back(r->config);
      records.push_back(*r);
    }
  }
  return Finish(c, std::move(records), -1.0, false, order);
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

  std::vector<SimOptions> configs;
  std::vector<std::string> names;
  if (c.remoteConfigs.empty()) {
    configs.push_back(c.options);
    names.push_back("default");
  }
  for (const std::string& file : c.remoteConfigs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "merge-game: cannot read the remote configuration \"%s\"\n", file.c_str());
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    SimOptions options = c.options;
    options.remoteConfig = text.str();
    options.configName = std::filesystem::path(file).stem().string();
    if (std::find(names.begin(), names.end(), options.configName) != names.end()) options.configName = file;
    names.push_back(options.configName);
    configs.push_back(std::move(options));
  }
  if (c.carry && c.jobs > 1) {
    std::fputs("merge-game: --carry plays its games one after another in one folder; --jobs is ignored\n", stderr);
    c.jobs = 1;
  }

  std::vector<WorkItem> items;
  for (std::size_t config = 0; config < configs.size(); ++config) {
    for (long game = 0; game < c.games; ++game) {
      if (game % c.shards == c.shard - 1) items.push_back({config, game});
    }
  }
  std::signal(SIGINT, OnInterrupt);
  Progress progress(static_cast<long>(items.size()));
  std::vector<GameRecord> records = PlayOnWorkers(c, configs, items, progress);
  return Finish(c, std::move(records), progress.Elapsed(), g_interrupted != 0, names);
}

}  // namespace game::sim
