/*
 * Holds the (m, n) initialisation pairs of the arithmetic contexts and turns them into starting
 * states for one picture. Header contexts 0 to 41 share one table in both picture types; residual
 * contexts have a table per type, whose first 18 pairs match. InitContextFromQp maps one pair and
 * the picture QP to a state and MPS, and the templates apply it across a whole array, storing
 * plain or packed contexts by overload on the element type. The four public functions are the
 * plain and packed forms of header and residual initialisation.
 */
#include "core/Zbq1ArithContexts.h"

#include <algorithm>
#include <iterator>

namespace zbq1 {

namespace {

// The starting value equals n at QP 12 and changes by m/16 per QP step.
struct InitPair {
  int m;
  int n;
};

// Header contexts 0 to 41, both picture types (42 has no pair).
// clang-format off
constexpr InitPair kHeaderPairs[] = {
    {7, 25},  {8, 35},   {-2, 63}, {0, 50},  {-9, 68}, {-15, 74}, {-3, 36}, {-1, 51}, {0, 50},  {0, 50},
    {0, 50},  {-23, 66}, {-14, 77}, {-9, 88}, {0, 50},  {2, 13},   {14, 24}, {-21, 69}, {-1, 52}, {-9, 55},
    {-7, 50}, {2, 47},   // 22: motion vector differences
    {1, 48},  {0, 50},   {-5, 60}, {-8, 70}, {0, 50},  {-1, 45},  {0, 50},  {-5, 59}, {-9, 71}, {0, 50},
    {2, 52},  {2, 62},   {-3, 64}, {-2, 80}, {0, 50},  {0, 50},   {3, 61},  {-3, 63}, {-1, 80}, {0, 50},
};
static_assert(std::size(kHeaderPairs) == 42);

// Residual contexts 0 to 161, I pictures.
constexpr InitPair kResidualPairsIntra[] = {
    // 0-17, both picture types
    {-5, 49}, {-3, 58}, {-5, 58}, {-4, 58}, {-5, 59}, {-4, 60}, {-6, 61}, {-5, 62}, {-4, 60}, {-4, 61},
    {-6, 64}, {-6, 63}, {-3, 75}, {-4, 63}, {-7, 65}, {-1, 63}, {-18, 66}, {-9, 67},
    // 18-29 coded block pattern
    {-3, 75}, {-4, 63}, {-4, 70}, {-5, 56}, {-7, 65}, {-1, 63}, {-9, 77}, {-4, 76}, {-18, 66}, {-9, 67},
    {-13, 70}, {-7, 74},
    // 30-41 coded-block flags
    {-2, 52}, {-7, 68}, {-5, 61}, {-8, 77}, {0, 55}, {-3, 70}, {-4, 68}, {-4, 75}, {-3, 41}, {-4, 62},
    {-6, 58}, {-8, 73},
    // 42-86 significance map
    {-7, 67}, {-11, 64}, {-8, 66}, {-11, 63}, {-9, 63}, {-8, 60}, {-11, 55}, {-10, 61}, {-7, 63}, {-7, 60},
    {-16, 61}, {-2, 62}, {-1, 58}, {-8, 61}, {3, 68}, {-3, 71}, {-9, 69}, {0, 70},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {-6, 60}, {0, 63}, {-3, 54}, {-4, 54}, {4, 52}, {-5, 44}, {-1, 48}, {-7, 57}, {11, 51}, {-13, 51},
    {7, 55}, {5, 57}, {2, 51}, {4, 68},
    // 87-131 last-significant flags
    {11, 25}, {9, 24}, {12, 24}, {14, 23}, {13, 23}, {16, 22}, {19, 20}, {18, 21}, {21, 21}, {23, 25},
    {20, 23}, {24, 25}, {25, 29}, {24, 33}, {14, 53}, {12, 27}, {12, 28}, {16, 38},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {10, 28}, {14, 30}, {17, 30}, {20, 30}, {15, 37}, {21, 39}, {22, 33}, {21, 39}, {15, 52}, {8, 49},
    {13, 52}, {8, 60}, {15, 56}, {3, 71},
    // 132-146 first level bin
    {-10, 63}, {-5, 37}, {-7, 43}, {-6, 46}, {-5, 49}, {-9, 70}, {-14, 55}, {-10, 57}, {-5, 56}, {-4, 57},
    {-7, 58}, {0, 33}, {-1, 40}, {-2, 45}, {-3, 49},
    // 147-161 further level bins
    {-8, 50}, {-7, 56}, {-9, 62}, {-9, 64}, {-11, 70}, {-14, 63}, {-11, 67}, {-5, 68}, {-9, 71}, {0, 0},
    {-7, 48}, {-9, 58}, {-16, 66}, {-12, 65}, {-12, 68},
};
// One pair per residual context, so a row too many or too few stops the build.
static_assert(std::size(kResidualPairsIntra) == kResidualContextCount);

// Residual contexts 0 to 161, P pictures.
constexpr InitPair kResidualPairsPredicted[] = {
    // 0-17, both picture types
    {-5, 49}, {-3, 58}, {-5, 58}, {-4, 58}, {-5, 59}, {-4, 60}, {-6, 61}, {-5, 62}, {-4, 60}, {-4, 61},
    {-6, 64}, {-6, 63}, {-3, 75}, {-4, 63}, {-7, 65}, {-1, 63}, {-18, 66}, {-9, 67},
    // 18-29 coded block pattern
    {-21, 81}, {-15, 60}, {-14, 61}, {-15, 47}, {-23, 58}, {-18, 64}, {-16, 63}, {-18, 73}, {-11, 46},
    {-6, 56}, {-8, 59}, {-18, 74},
    // 30-41 coded-block flags
    {-4, 57}, {-9, 66}, {-7, 64}, {-17, 80}, {0, 55}, {-3, 70}, {-4, 68}, {-4, 75}, {-3, 41}, {-4, 62},
    {-6, 58}, {-8, 73},
    // 42-86 significance map
    {4, 46}, {1, 43}, {2, 45}, {-4, 46}, {-1, 45}, {3, 43}, {-6, 44}, {1, 45}, {2, 46}, {0, 46},
    {-12, 49}, {3, 50}, {11, 46}, {4, 50}, {9, 64}, {-3, 71}, {-9, 69}, {0, 70},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {-6, 60}, {0, 63}, {-3, 54}, {-4, 54}, {4, 52}, {-5, 44}, {-1, 48}, {-7, 57}, {11, 51}, {-13, 51},
    {7, 55}, {5, 57}, {2, 51}, {4, 68},
    // 87-131 last-significant flags
    {16, 27}, {21, 19}, {20, 23}, {21, 22}, {21, 23}, {24, 23}, {25, 24}, {23, 27}, {25, 29}, {23, 35},
    {19, 36}, {21, 40}, {23, 45}, {15, 53}, {8, 70}, {12, 27}, {12, 28}, {16, 38},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {10, 28}, {14, 30}, {17, 30}, {20, 30}, {15, 37}, {21, 39}, {22, 33}, {21, 39}, {15, 52}, {8, 49},
    {13, 52}, {8, 60}, {15, 56}, {3, 71},
    // 132-146 first level bin
    {-6, 51}, {-5, 24}, {-7, 32}, {-4, 34}, {-5, 39}, {-9, 70}, {-14, 55}, {-10, 57}, {-5, 56}, {-4, 57},
    {-7, 58}, {0, 33}, {-1, 40}, {-2, 45}, {-3, 49},
    // 147-161 further level bins
    {-12, 43}, {-7, 50}, {0, 48}, {-3, 53}, {-8, 60}, {-14, 63}, {-11, 67}, {-5, 68}, {-9, 71}, {0, 0},
    {-7, 48}, {-9, 58}, {-16, 66}, {-12, 65}, {-12, 68},
};
static_assert(std::size(kResidualPairsPredicted) == kResidualContextCount);
// clang-format on

}  // namespace

// Example: QP 28 with (7, 25) gives (16 * 7 >> 4) + 25 = 32, so MPS 0 and state 18; QP 20 with
// (-9, 68) gives (-72 >> 4) + 68 = -5 + 68 = 63, so MPS 1 and state 12.
ArithContext InitContextFromQp(int pictureQp, int pictureType, int m, int n) {
  // >> of a negative product floors (arithmetic shift), as the format requires.
  int a = (((pictureQp - 12) * m) >> 4) + n;
  a = pictureType == 0 ? std::clamp(a, 27, 74) : std::clamp(a, 0, 101);
  ArithContext context;
  // From 51 up the MPS is 1 with state a - 51; below it the MPS is 0 with state 50 - a, so the
  // state grows with the distance from the midpoint between 50 and 51.
  if (a >= 51) {
    context.mps = 1;
    context.state = static_cast<std::uint16_t>(a - 51);
  } else {
    context.mps = 0;
    context.state = static_cast<std::uint16_t>(50 - a);
  }
  return context;
}

namespace {

// The type of the unused first argument picks the overload, so one template body can store either
// the plain context or its packed form.
PackedContext AsContext(PackedContext, ArithContext context) { return PackContext(context); }
ArithContext AsContext(ArithContext, ArithContext context) { return context; }

template <typename Context>
void InitHeader(int pictureQp, int pictureType, Context (&headerContexts)[kHeaderContextCount]) {
  // i stops at kMbQpContext, so the loop reads exactly the 42 pairs of kHeaderPairs.
  for (int i = 0; i < kMbQpContext; ++i)
    headerContexts[i] =
        AsContext(Context{}, InitContextFromQp(pictureQp, pictureType, kHeaderPairs[i].m, kHeaderPairs[i].n));
  // This context ignores pictureQp and pictureType and gets the same start in every picture.
  headerContexts[kMbQpContext] = AsContext(Context{}, ArithContext{63, 0});
}

template <typename Context>
void InitResidual(int pictureQp, int pictureType, Context (&residualContexts)[kResidualContextCount]) {
  // Any pictureType other than 0 takes the P table.
  const InitPair* pairs = pictureType == 0 ? kResidualPairsIntra : kResidualPairsPredicted;
  for (int i = 0; i < kResidualContextCount; ++i)
    residualContexts[i] = AsContext(Context{}, InitContextFromQp(pictureQp, pictureType, pairs[i].m, pairs[i].n));
}

}  // namespace

// Plain and packed entry points share the templates, so both forms start from the same states.
void InitMbHeaderContexts(int pictureQp, int pictureType, ArithContext (&headerContexts)[kHeaderContextCount]) {
  InitHeader(pictureQp, pictureType, headerContexts);
}
void InitResidualContexts(int pictureQp, int pictureType, ArithContext (&residualContexts)[kResidualContextCount]) {
  InitResidual(pictureQp, pictureType, residualContexts);
}
void InitMbHeaderContexts(int pictureQp, int pictureType, PackedContext (&headerContexts)[kHeaderContextCount]) {
  InitHeader(pictureQp, pictureType, headerContexts);
}
void InitResidualContexts(int pictureQp, int pictureType, PackedContext (&residualContexts)[kResidualContextCount]) {
  InitResidual(pictureQp, pictureType, residualContexts);
}

}  // namespace zbq1
