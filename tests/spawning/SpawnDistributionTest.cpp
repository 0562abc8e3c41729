// Over many rows the stars, badges and numbers come out as often as the spawn rules make them.
// The expected counts and their spread are computed exactly from the rules (a small Markov chain
// over the two chances); the generator is seeded, so each run sees the same rows. A tolerance of
// 4.5 standard deviations is what a correct rule set passes essentially always, while mixing up
// either comparison (r <= chance for stars, r < chance for badges) moves the counts further than
// that, as the last check confirms.
#include <array>
#include <cmath>

#include "SpawningFixture.h"
#include "board/ChipAttachment.h"
#include "platform/scene/SceneObject.h"

namespace game::testing {
namespace {

struct Moments {
  double mean = 0.0;
  double sd = 0.0;
};

// Star and badge counts over `rows` rows from a fresh controller with the default increases.
// starSlack 1 models "r <= chance" for stars, badgeSlack 0 models "r < chance" for badges.
std::pair<Moments, Moments> ExpectedCounts(int rows, int starSlack = 0, int badgeSlack = 1) {
  constexpr int S = 11, A = 4;  // star chance 0..100 by 10; badge chance 0, 40, 80, 120 (and above)
  auto index = [](int s, int a) { return s * A + a; };
  struct Chain {
    std::array<double, S * A> m0{}, m1{}, m2{};
  };
  Chain stars, badges;
  stars.m0[index(0, 0)] = badges.m0[index(0, 0)] = 1.0;
  auto step = [&](Chain& c, bool countStars) {
    Chain next;
    for (int s = 0; s < S; ++s) {
      for (int a = 0; a < A; ++a) {
        const int k = index(s, a);
        if (c.m0[k] == 0.0) continue;
        const double pStar = std::min(s * 10 + starSlack, 100) / 100.0;
        const double pBadge = std::min(a * 40 + badgeSlack, 100) / 100.0;
        const int grownA = std::min(a + 1, A - 1);
        const int grownS = std::min(s + 1, S - 1);
        const struct {
          int to;
          double p;
          int e;
        } moves[] = {{index(1, grownA), pStar, countStars ? 1 : 0},
                     {index(grownS, 0), (1 - pStar) * pBadge, countStars ? 0 : 1},
                     {index(grownS, grownA), (1 - pStar) * (1 - pBadge), 0}};
        for (const auto& m : moves) {
          next.m0[m.to] += m.p * c.m0[k];
          next.m1[m.to] += m.p * (c.m1[k] + m.e * c.m0[k]);
          next.m2[m.to] += m.p * (c.m2[k] + 2 * m.e * c.m1[k] + m.e * c.m0[k]);
        }
      }
    }
    c = next;
  };
  for (int i = 0; i < rows; ++i) {
    step(stars, true);
    step(badges, false);
  }
  auto moments = [](const Chain& c) {
    double e = 0, e2 = 0;
    for (int k = 0; k < S * A; ++k) {
      e += c.m1[k];
      e2 += c.m2[k];
    }
    return Moments{e, std::sqrt(e2 - e * e)};
  };
  return {moments(stars), moments(badges)};
}

struct Observed {
  int rows = 0, stars = 0, badges = 0, coins = 0, wheels = 0;
  std::array<int, 5> numbers{};  // by number 1..4
};

class SpawnDistributionTest : public SpawningFixture {
 protected:
  Observed Play(std::uint64_t seed, int rows) {
    engine::ScopedCurrent<engine::RandomFactory> seeded(seed);
    BaseGameplayController rules(&bank.Value(), table, nullptr, [](int) { return 1; });
    table->currentTableData->averageNumber = 5;
    Observed seen;
    for (int i = 0; i < rows; ++i) {
      auto row = rules.SpawnRows(*table, 1);
      ++seen.rows;
      // Only a badge row sets the badge chance back to 0 (it grows by 40 otherwise); its chip
      // may still have drawn no badge kind.
      if (rules.ChanceOfAttachment() == 0) ++seen.badges;
      for (int x = 0; x < table->Width; ++x) {
        GridElement* e = row(x, 0);
        if (e->IsStar()) ++seen.stars;
        if (e->IsChip()) ++seen.numbers[e->AsChip()->number];
        if (auto* linker = e->Object()->GetComponent<ChipAttachmentLinker>()) {
          const ChipAttachmentType type = linker->LinkedAttachment()->AttachmentType();
          seen.coins += type == ChipAttachmentType::Coin ? 1 : 0;
          seen.wheels += type == ChipAttachmentType::WheelSpin ? 1 : 0;
          linker->Remove();
        }
        rules.ReturnToPool(*table, e);
      }
      if (i % 1000 == 0) runtime.GetScene().FlushDestroyed();
    }
    return seen;
  }
};

TEST_F(SpawnDistributionTest, StarsBadgesAndNumbersComeAsOftenAsTheRulesSay) {
  constexpr int ROWS = 100000;
  const auto [stars, badges] = ExpectedCounts(ROWS);
  for (std::uint64_t seed : {11u, 2024u}) {
    SCOPED_TRACE(seed);
    const Observed seen = Play(seed, ROWS);
    EXPECT_NEAR(seen.stars, stars.mean, 4.5 * stars.sd);
    EXPECT_NEAR(seen.badges, badges.mean, 4.5 * badges.sd);

    // A badge row's chip gets a coin with 90 %, else a wheel spin with 5 %: binomial given the rows.
    const double n = seen.badges;
    EXPECT_NEAR(seen.coins, 0.9 * n, 4.5 * std::sqrt(n * 0.9 * 0.1));
    const double pWheel = 0.1 * 0.05;
    EXPECT_NEAR(seen.wheels, pWheel * n, 4.5 * std::sqrt(n * pWheel * (1 - pWheel)));

    // Numbers on an empty board are uniform over 1..4: chi-square with 3 degrees of freedom,
    // below 16.27 (the 0.1 % point).
    const double chips = seen.numbers[1] + seen.numbers[2] + seen.numbers[3] + seen.numbers[4];
    double chi2 = 0;
    for (int k = 1; k <= 4; ++k) chi2 += std::pow(seen.numbers[k] - chips / 4, 2) / (chips / 4);
    EXPECT_LT(chi2, 16.27);
    EXPECT_EQ(seen.numbers[0], 0);
    EXPECT_EQ(chips + seen.stars, 6.0 * ROWS);
  }
}

TEST(SpawnDistributionModelTest, TheToleranceTellsTheComparisonsApart) {
  // Over each of the seeded runs above (100000 rows), the wrong comparisons would be off by more
  // than the tolerance: the statistical check has the power to catch them.
  constexpr int ROWS = 100000;
  const auto [stars, badges] = ExpectedCounts(ROWS);
  const auto [starsIfLessOrEqual, ignored] = ExpectedCounts(ROWS, 1, 1);
  const auto [unused, badgesIfLess] = ExpectedCounts(ROWS, 0, 0);
  EXPECT_GT(std::abs(starsIfLessOrEqual.mean - stars.mean), 6 * stars.sd);
  EXPECT_GT(std::abs(badgesIfLess.mean - badges.mean), 6 * badges.sd);
  // And the model matches the rules' own arithmetic on the first rows: 0, 10, 20 % star chance.
  EXPECT_NEAR(ExpectedCounts(1).first.mean, 0.0, 1e-12);
  EXPECT_NEAR(ExpectedCounts(2).first.mean, 0.1, 1e-12);
  EXPECT_NEAR(ExpectedCounts(1).second.mean, 0.01, 1e-12);  // r2 = 0 at chance 0
}

}  // namespace
}  // namespace game::testing
