// Proves that a particle owns its held spectrum alone: moves carry it, list
// growth and removal keep every member and held value, and every block is
// released exactly once.
#include <type_traits>

#include "allocation_counter.h"
#include "fixture.h"

// Compile-time checks pin the particle as move-only, then the tests follow the address of each
// held block through a single move, a growing vector and an erase from its middle. The allocation
// counters are running totals for the whole process, so each test takes a reading first and judges
// only the difference from it. Matching addresses together with matching counts show that a block
// was handed over rather than duplicated.
static_assert(!std::is_copy_constructible_v<Particle>, "particles are never copied");
static_assert(!std::is_copy_assignable_v<Particle>, "particles are never copied");
static_assert(std::is_nothrow_move_constructible_v<Particle>,
              "moves in the list must not fall back to copies");

TEST_F(AppTest, MoveCarriesTheStorageAndReleasesNothing) {
  const long allocated = alloc_count::heldAllocated();
  const long released = alloc_count::heldReleased();
  Particle a;
  a.setup();
  a.heldSpectrum[3] = 7.5f;
  const float* block = a.heldSpectrum.get();
  Particle b(std::move(a));
  EXPECT_EQ(b.heldSpectrum.get(), block);
  EXPECT_EQ(b.heldSpectrum[3], 7.5f);
  EXPECT_EQ(a.heldSpectrum, nullptr);
  EXPECT_EQ(alloc_count::heldAllocated() - allocated, 1);
  // Read while a and b are both still in scope, so b's own release at the end of the test is not
  // counted.
  EXPECT_EQ(alloc_count::heldReleased() - released, 0);
}

TEST_F(AppTest, GrowthAndMiddleRemovalKeepEveryMemberAndHeldValue) {
  const long liveBefore = alloc_count::heldLive();
  {
    std::vector<Particle> list;
    std::vector<const float*> blocks;
    for (int i = 0; i < 100; i++) {  // several reallocations
      Particle p;
      p.setup();
      p.position = ofVec3f(i, 2.0f * i, 0);
      p.velocity = ofVec3f(-i, 0.5f, 0);
      p.age = 0.01f * i;
      for (int band = 0; band < 64; band++) p.heldSpectrum[band] = i + band / 64.0f;
      // The address must be noted before the move below, which leaves p.heldSpectrum null.
      blocks.push_back(p.heldSpectrum.get());
      list.push_back(std::move(p));
    }
    EXPECT_EQ(alloc_count::heldLive() - liveBefore, 100);

    list.erase(list.begin() + 40);
    blocks.erase(blocks.begin() + 40);
    EXPECT_EQ(alloc_count::heldLive() - liveBefore, 99);

    for (size_t k = 0; k < list.size(); k++) {
      // Erasing index 40 shifts later particles down by one: slot 39 still holds particle 39, but
      // slot 40 now holds particle 41.
      const int i = k < 40 ? static_cast<int>(k) : static_cast<int>(k) + 1;
      const Particle& p = list[k];
      ASSERT_EQ(p.heldSpectrum.get(), blocks[k]) << "the block moves, not its values";
      ASSERT_EQ(p.position, ofVec3f(i, 2.0f * i, 0));
      ASSERT_EQ(p.velocity, ofVec3f(-i, 0.5f, 0));
      ASSERT_EQ(p.age, 0.01f * i);
      ASSERT_EQ(p.lifetime, EXPECTED_LIFETIME);
      ASSERT_EQ(p.bandCount, 64);
      ASSERT_TRUE(p.alive);
      for (int band = 0; band < 64; band++) ASSERT_EQ(p.heldSpectrum[band], i + band / 64.0f);
      for (int band = 64; band < Particle::kHeldSpectrumCapacity; band++)
        ASSERT_EQ(p.heldSpectrum[band], 0.0f);
    }
  }
  EXPECT_EQ(alloc_count::heldLive(), liveBefore) << "destroying the list releases each block";
}
