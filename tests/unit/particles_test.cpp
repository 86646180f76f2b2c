// The particle pipeline without GL: depth keys, the radix sort, selection
// order and the quads of a run.
#include "engine/particles/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/geometry/math.h"
#include "support/gl_context.h"

// Checks the CPU side of particle drawing by running the engine's functions on small inputs worked
// out by hand. Data follows the draw's own path: camera and positions become key/index pairs in
// the global particleSortPairs, the radix sort reorders them in place, selection turns them into a
// list of indices, and the quad builder turns indices into corners, texture coordinates and
// colours. The pair buffer, the angle tables and the random seed are globals shared between tests,
// so a test first writes the state it depends on.
static uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Here -0.0f == +0.0f holds, so comparing floats could not tell the two zeros apart; the check
// compares bit patterns instead. The indices show that each key travelled with its own particle:
// -1 came from slot 2, -0 from 3, +0 from 1.
TEST(RadixSort, SignedZerosAndNegativesInFloatOrder) {
    const float keys[] = {2.0f, +0.0f, -1.0f, -0.0f};
    for (int i = 0; i < 4; ++i) particleSortPairs[i] = SortPair{keys[i], i};
    tarnRadixSortPairs(4);
    const float want[] = {-1.0f, -0.0f, +0.0f, 2.0f};
    const int wantIndex[] = {2, 3, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bitsOf(particleSortPairs[i].key), bitsOf(want[i])) << i;
        EXPECT_EQ(particleSortPairs[i].index, wantIndex[i]) << i;
    }
}

TEST(RadixSort, EqualKeysKeepTheirOrder) {
    const float keys[] = {1.0f, 0.5f, 1.0f, 1.0f, 0.5f, -3.0f};
    // Indices start at 10 so that they cannot be mistaken for array positions. The two 0.5 keys
    // must come out as 11, 14 and the three 1.0 keys as 10, 12, 13, in the order they went in.
    for (int i = 0; i < 6; ++i) particleSortPairs[i] = SortPair{keys[i], 10 + i};
    tarnRadixSortPairs(6);
    const int want[] = {15, 11, 14, 10, 12, 13};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(particleSortPairs[i].index, want[i]) << i;
}

TEST(RadixSort, MatchesAStableSortOnAFullBufferOfAwkwardKeys) {
    // A fixed seed gives the same keys on every run of one build, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<float> spread(-1e6f, 1e6f);
    std::vector<SortPair> expected(kMaxParticles);
    for (int i = 0; i < kMaxParticles; ++i) {
        float key;
        switch (pick(random)) {
            case 0: key = 0.0f; break;
            case 1: key = -0.0f; break;
            case 2: key = float(pick(random));   // many duplicates
                break;
            case 3: key = -INFINITY; break;
            case 4: key = 1e-40f; break;          // denormal
            // Picks 5 to 9 land here, so about half the keys are spread widely and the rest are
            // special values or duplicates.
            default: key = spread(random);
        }
        expected[i] = particleSortPairs[i] = SortPair{key, i};
    }
    // A plain key comparison would treat both zeros as equal and leave them in input order, while
    // the radix sort separates them by sign bit. The comparator has to make the same distinction
    // or the indices would disagree.
    std::stable_sort(expected.begin(), expected.end(), [](const SortPair& a, const SortPair& b) {
        // -0.0 before +0.0, as the sort's order has it.
        if (a.key == b.key) return std::signbit(a.key) && !std::signbit(b.key);
        return a.key < b.key;
    });
    tarnRadixSortPairs(kMaxParticles);
    for (int i = 0; i < kMaxParticles; ++i) {
        ASSERT_EQ(particleSortPairs[i].index, expected[i].index) << i;
        ASSERT_EQ(bitsOf(particleSortPairs[i].key), bitsOf(expected[i].key)) << i;
    }
}

TEST(RadixSort, TooManyPairsAreRefusedWithoutTouchingTheBuffers) {
    recordReports();
    recordedReports().clear();
    ScopedEnv developer("FUCK_TARN", "1");
    // Keys fall as i rises, so even a partial sort would move entries and the index check below
    // would notice.
    for (int i = 0; i < kMaxParticles; ++i) particleSortPairs[i] = SortPair{float(kMaxParticles - i), i};
    // A marker in the last spare slot: a sort that used the spare buffer as its scratch space
    // before refusing would overwrite it.
    particleSortSpare[kMaxParticles - 1] = SortPair{-5.0f, -5};
    tarnRadixSortPairs(kMaxParticles + 1);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "dumbass");
    for (int i = 0; i < kMaxParticles; ++i) ASSERT_EQ(particleSortPairs[i].index, i);
    EXPECT_EQ(particleSortSpare[kMaxParticles - 1].index, -5);

    // The draw refuses the count before it reads any array, also without a sort.
    recordedReports().clear();
    Camera camera{};
    // The null arrays make the order of the checks visible, since reading one before testing the
    // count would crash.
    tarnDrawParticles(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kMaxParticles + 1, &camera, 1, 1, 0, 0);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].text, "dumbass");
    EXPECT_EQ(particleSortPairs[0].index, 0);
}

// --- keys and selection ------------------------------------------------------

static Camera lookingDownZ() {
    Camera camera{};
    camera.eye = Vec3{0, 0, 0};
    // The target is 2 units away, not 1, so that scaling matters. Keys are depth in units of the
    // eye-to-target distance: a particle at z = -1 gets 0.5, and one at z = -4 gets 2.
    camera.target = Vec3{0, 0, -2};
    return camera;
}

TEST(ParticleKeys, DepthAlongTheViewAxis) {
    Camera camera = lookingDownZ();
    const Vec3 positions[] = {{0, 0, -2}, {3, -1, -1}, {0, 0, 1}, {5, 3, 0}, {0, 0, -4}};
    const float want[] = {1.0f, 0.5f, -0.5f, 0.0f, 2.0f};
    tarnParticleKeys(positions, 5, &camera, 0, nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(particleSortPairs[i].key, want[i]) << i;
        EXPECT_EQ(particleSortPairs[i].index, i);
    }
    tarnParticleKeys(positions, 5, &camera, PARTICLE_REVERSE, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(particleSortPairs[i].key, -want[i]) << i;
    // Facing keys are never negated, and come with unit directions.
    Vec3 directions[5];
    tarnParticleKeys(positions, 5, &camera, PARTICLE_FACING | PARTICLE_REVERSE, directions);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(particleSortPairs[i].key, want[i]) << i;
        // Summed in double so that the rounding of the check itself stays well below the 1e-6
        // tolerance.
        double length = std::sqrt(double(directions[i].x) * directions[i].x + double(directions[i].y) * directions[i].y +
                                  double(directions[i].z) * directions[i].z);
        EXPECT_NEAR(length, 1.0, 1e-6);
    }
    // Particle 2 lies behind the eye at z = 1, so +1 shows that directions run from the eye to the
    // particle and not the other way.
    EXPECT_FLOAT_EQ(directions[2].z, 1.0f);
}

// The order in which a draw would hand the particles to the quad builder.
static std::vector<int> drawOrder(const std::vector<Vec3>& positions, int flags, const Vec3* normals = nullptr) {
    Camera camera = lookingDownZ();
    int count = int(positions.size());
    std::vector<Vec3> directions(count);
    // Must come first: it fills the pairs that both the sort and the selection work on.
    tarnParticleKeys(positions.data(), count, &camera, flags, directions.data());
    // PARTICLE_REVERSE needs the sort as well, because it only negates the keys; without sorting,
    // the order would still follow the indices.
    if (flags & (PARTICLE_SORT | PARTICLE_REVERSE)) tarnRadixSortPairs(count);
    std::vector<int> indices(count);
    std::vector<float> keys(count);
    // The index and key arrays have room for every particle, since selection may keep them all;
    // the return value tells how many entries are valid.
    int kept = tarnSelectParticles(normals, directions.data(), count, flags, indices.data(), keys.data());
    indices.resize(kept);
    return indices;
}

struct OrderCase {
    const char* name;
    int flags;
    std::vector<int> order;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
static void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class SelectionOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SelectionOrder, FollowsTheFlags) {
    // Keys 0.5, 2, 0 (in the eye's plane), -1 (behind), 1.
    const std::vector<Vec3> positions = {{0, 0, -1}, {1, 0, -4}, {2, 2, 0}, {0, 1, 2}, {0, 0, -2}};
    EXPECT_EQ(drawOrder(positions, GetParam().flags), GetParam().order);
}

// Each expected order is the pair array read from its end. Sorted ascending, the keys give
// particles 3, 2, 0, 4, 1; backwards that is 1, 4, 0, 2, 3, and dropping keys of 0 or less leaves
// 1, 4, 0. With PARTICLE_REVERSE the negated keys sort to 1, 4, 0, 2, 3, which reads backwards as
// 3, 2, 0, 4, 1.
INSTANTIATE_TEST_SUITE_P(
    Flags, SelectionOrder,
    ::testing::Values(OrderCase{"unsortedReverseIndexOrderInFrontOnly", 0, {4, 1, 0}},
                      OrderCase{"sortedFarthestFirst", PARTICLE_SORT, {1, 4, 0}},
                      OrderCase{"sortedKeepAll", PARTICLE_SORT | PARTICLE_KEEP_ALL, {1, 4, 0, 2, 3}},
                      OrderCase{"unsortedKeepAll", PARTICLE_KEEP_ALL, {4, 3, 2, 1, 0}},
                      OrderCase{"reverseNearestFirstKeepsAll", PARTICLE_REVERSE, {3, 2, 0, 4, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The stable sort leaves the equal keys as 0, 1, 3, and reading from the end turns them into 3, 1,
// 0.
TEST(SelectionOrder, EqualKeysAreDrawnInReverseIndexOrder) {
    const std::vector<Vec3> positions = {{0, 0, -2}, {1, 0, -2}, {0, 0, -3}, {-1, 2, -2}, {0, 0, -1}};
    // Keys 1, 1, 1.5, 1, 0.5: the target's depth comes after the larger key
    // and before the smaller one.
    EXPECT_EQ(drawOrder(positions, PARTICLE_SORT), (std::vector<int>{2, 3, 1, 0, 4}));
}

TEST(SelectionOrder, FacingKeepsParticlesTurnedTowardTheEyeInFront) {
    const std::vector<Vec3> positions = {{0, 0, -2}, {0, 0, -2}, {0, 0, 2}, {0, 0, -3}, {0, 0, -1}};
    // Direction from the eye is (0, 0, -1) for those in front.
    const Vec3 normals[] = {
        {0, 0, 1},          // faces the eye: kept
        {0, 0, -1},         // faces away: dropped
        {0, 0, 1},          // behind the eye: dropped
        {0.9682f, 0, -0.25f},  // d . n = 0.25 exactly: kept
        {0, 0.9f, -0.4359f},   // d . n = 0.4359: dropped
    };
    EXPECT_EQ(drawOrder(positions, PARTICLE_FACING | PARTICLE_SORT, normals), (std::vector<int>{3, 0}));
    // PARTICLE_KEEP_ALL does not switch off the facing test: particles 1, 2 and 4 have d . n of 1,
    // 1 and 0.4359, above the 0.25 limit. The order matches the sorted one because particle 3 is
    // both the farther and the later of the two kept.
    EXPECT_EQ(drawOrder(positions, PARTICLE_FACING | PARTICLE_KEEP_ALL, normals), (std::vector<int>{3, 0}));
}

// --- quads --------------------------------------------------------------------------

struct Quad {
    Vec3 corners[4];
    float texCoords[8];
    float colours[16];
};

static Quad fill(const Vec3& position, const float* rotation, const float* size, const float* colour,
                 float sizeScale, float colourScale, int flags, int index = 0) {
    // Entries before the tested index stay zero, so a builder that read entry 0 instead would give
    // a wrong position, size or colour.
    std::vector<Vec3> positions(index + 1, Vec3{0, 0, 0});
    positions[index] = position;
    std::vector<float> rotations(index + 1), sizes(index + 1), colours(4 * (index + 1));
    if (rotation) rotations[index] = *rotation;
    if (size) sizes[index] = *size;
    if (colour) std::copy(colour, colour + 4, colours.begin() + 4 * index);
    Quad quad;
    const Vec3 right{1, 0, 0}, up{0, 1, 0};
    tarnBuildParticleAngleTables();   // as the program's start-up does
    // An absent input is passed on as a null pointer, not as an array of zeros, so that the
    // builder's defaults are exercised.
    tarnFillParticleQuads(positions.data(), rotation ? rotations.data() : nullptr, size ? sizes.data() : nullptr,
                          colour ? colours.data() : nullptr, &index, 1, &right, &up, sizeScale, colourScale, flags,
                          quad.corners, quad.texCoords, quad.colours);
    return quad;
}

// Corners as the table entry `a` turns them, for right = x and up = y.
static void expectCorners(const Quad& quad, const Vec3& p, float z, int a) {
    // Entry 0 stands at -45 degrees, where s = -z/sqrt(2) and g = z/sqrt(2), so corner 0 is top
    // left and the quad is upright. The other corners follow in clockwise quarter turns.
    double angle = a / 1024.0 * 2.0 * M_PI - M_PI / 4.0;
    double s = z * std::sin(angle), g = z * std::cos(angle);
    const double want[4][2] = {{p.x + s, p.y + g}, {p.x + g, p.y - s}, {p.x - s, p.y - g}, {p.x - g, p.y + s}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(quad.corners[c].x, want[c][0], 1e-3) << "corner " << c << " index " << a;
        EXPECT_NEAR(quad.corners[c].y, want[c][1], 1e-3) << "corner " << c << " index " << a;
        EXPECT_FLOAT_EQ(quad.corners[c].z, p.z);
    }
}

TEST(ParticleQuads, UprightWithTheTexturesOriginTopLeft) {
    Quad quad = fill(Vec3{10, 20, 30}, nullptr, nullptr, nullptr, 2.0f, 0.75f, 0);
    // Corner distance 2, half side sqrt(2).
    const float h = float(std::sqrt(2.0));
    const float want[4][2] = {{10 - h, 20 + h}, {10 + h, 20 + h}, {10 + h, 20 - h}, {10 - h, 20 - h}};
    const float tex[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(quad.corners[c].x, want[c][0], 1e-5);
        EXPECT_NEAR(quad.corners[c].y, want[c][1], 1e-5);
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(quad.texCoords[i], tex[i]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(quad.colours[i], 0.75f);
}

TEST(ParticleQuads, SizesAndColoursScaleTheirFactors) {
    const float size = 3.0f;
    const float colour[4] = {1.0f, 0.5f, 0.25f, 0.1f};
    // Size 3 times scale 0.5 puts the corners 1.5 from the centre. Colours may exceed 1: the first
    // component comes out as 2.0, unclamped.
    Quad quad = fill(Vec3{0, 0, 0}, nullptr, &size, colour, 0.5f, 2.0f, PARTICLE_SORT, 3);
    expectCorners(quad, Vec3{0, 0, 0}, 1.5f, 0);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(quad.colours[4 * c + k], colour[k] * 2.0f);
}

TEST(ParticleQuads, RotationPicksTheTruncatedTableEntry) {
    // The entry is rotation * 1023, truncated toward zero and masked to 10 bits. So 0.25 gives
    // 255.75 and then 255, while -0.25 gives -255, which the mask wraps to 769.
    const struct {
        float rotation;
        int index;
    } cases[] = {{0.25f, 255}, {0.0f, 0}, {1.0f, 1023}, {-0.25f, 769}, {2.5f, 2557 & 1023}, {NAN, 0}};
    for (const auto& c : cases) {
        // At distance 100 neighbouring entries put the corners about 0.6 apart, far more than the
        // 1e-3 tolerance, so being off by one entry fails.
        Quad quad = fill(Vec3{1, 2, 3}, &c.rotation, nullptr, nullptr, 100.0f, 1.0f, PARTICLE_ROTATE);
        expectCorners(quad, Vec3{1, 2, 3}, 100.0f, c.index);
    }
    // Without PARTICLE_ROTATE the rotation is not read.
    const float quarter = 0.25f;
    expectCorners(fill(Vec3{1, 2, 3}, &quarter, nullptr, nullptr, 100.0f, 1.0f, 0), Vec3{1, 2, 3}, 100.0f, 0);
}

// The tables take the next 1024 values of the shared generator when they
// are built, once; building the quads takes none (a draw never builds them).
TEST(ParticleQuads, AngleTablesTakeTheNext1024RandomValuesOnce) {
    // Earlier tests may already have built the tables through fill, and without this reset the
    // build below would draw no numbers.
    particleAngleTablesBuilt = 0;   // as at program start
    tarnRandomSeed = 12345;
    uint32_t seed = 12345;
    std::vector<int> expected(1024);
    // A separate copy of the generator: the seed wraps modulo 2^32 and its top 15 bits are the
    // value. Seed 12345 becomes 852656806, which yields 6505.
    for (int& value : expected) {
        seed = seed * 69069u + 1u;
        value = int(seed >> 17);
    }
    tarnBuildParticleAngleTables();
    EXPECT_EQ(tarnRandomSeed, seed);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(particleAngleRandom[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(particleAngleSin[0], float(std::sin(-M_PI / 4)));
    // Entry 256 is a quarter turn past the -45 degree start, hence +45 degrees.
    EXPECT_FLOAT_EQ(particleAngleCos[256], float(std::cos(M_PI / 4)));
    tarnBuildParticleAngleTables();
    EXPECT_EQ(tarnRandomSeed, seed) << "built twice";
    // Rotating without rotations uses the random entry of the index.
    Quad quad = fill(Vec3{0, 0, 0}, nullptr, nullptr, nullptr, 10.0f, 1.0f, PARTICLE_ROTATE, 1030);
    // Two masks apply: index 1030 wraps to random entry 6, and that value, which can reach 32767,
    // is cut to a table position below 1024.
    expectCorners(quad, Vec3{0, 0, 0}, 10.0f, expected[1030 & 1023] & 1023);
    fill(Vec3{0, 0, 0}, nullptr, nullptr, nullptr, 1.0f, 1.0f, PARTICLE_ROTATE);
    EXPECT_EQ(tarnRandomSeed, seed) << "building quads took numbers";
}
