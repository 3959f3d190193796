// The bank scan: conversion, numbering and resume position, and the bounds
// that keep hostile images from reading or allocating past the image area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "bank_bytes.h"
#include "synth/aligned_alloc.h"
#include "synth/sample_bank.h"

namespace synth::test {
namespace {

class BankScan : public ::testing::Test {
 protected:
  void TearDown() override {
    releaseAllBlocks();
    clearSampleBank();
  }
  int scan(const Bytes& b) { return scanSampleBank(b.data(), b.size()); }
};

TEST_F(BankScan, TwelveByteChunkGivesFourDoubledFrames) {
  Bytes b;
  appendChunk(&b, 4, {16384, -32768});
  ASSERT_EQ(b.size(), 12u);
  ASSERT_EQ(scan(b), 1);
  ASSERT_EQ(sampleBank.sampleLengths[0], 4u);
  const double expected[4] = {0.5, 0.5, -1.0, -1.0};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(leftOf(sampleBank.sampleData[0][k]), expected[k]) << k;
    EXPECT_EQ(rightOf(sampleBank.sampleData[0][k]), expected[k]) << k;
  }
  EXPECT_EQ(sampleBank.sampleLengths[1], 0u);
  EXPECT_EQ(sampleBank.sampleData[1], nullptr);
}

// Where the scan resumes after a chunk: one byte past its declared data.
struct ResumeCase {
  const char* name;
  uint32_t firstSize;
  int offset;  // position of the second tag relative to the first chunk's declared end
  int expectedEntries;
};

TEST_F(BankScan, ResumesOneBytePastTheDeclaredData) {
  const ResumeCase cases[] = {
      {"even size, tag right at the end of the data: missed", 4, 0, 1},
      {"even size, tag one byte later: found", 4, 1, 2},
      {"odd size, tag right at the declared end: found", 5, 0, 2},
      {"odd size, tag on the last declared byte: missed", 5, -1, 1},
  };
  for (const ResumeCase& c : cases) {
    Bytes b;
    appendChunk(&b, c.firstSize, {1000, 1000, 1000});
    b.resize(8 + c.firstSize + c.offset);
    appendChunk(&b, 2, {-1000});
    EXPECT_EQ(scan(b), c.expectedEntries) << c.name;
    EXPECT_EQ(sampleBank.sampleLengths[0], c.firstSize) << c.name;
  }
}

TEST_F(BankScan, OddSizeConvertsWholeSamplesOnly) {
  Bytes b;
  appendChunk(&b, 5, {8192, 8192, 8192});
  ASSERT_EQ(scan(b), 1);
  ASSERT_EQ(sampleBank.sampleLengths[0], 5u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(leftOf(sampleBank.sampleData[0][k]), 0.25) << k;
  EXPECT_EQ(leftOf(sampleBank.sampleData[0][4]), 0.0) << "the fifth frame has no source sample";
}

TEST_F(BankScan, ChunkLongerThanTheFileConvertsZeros) {
  Bytes b;
  appendChunk(&b, 100, {16384, 16384});
  b.push_back(0x40);  // low byte of a third sample whose high byte is past the file
  ASSERT_EQ(scan(b), 1);
  ASSERT_EQ(sampleBank.sampleLengths[0], 100u);
  EXPECT_EQ(leftOf(sampleBank.sampleData[0][3]), 0.5);
  EXPECT_EQ(leftOf(sampleBank.sampleData[0][4]), 64 / 32768.0);
  for (int k = 6; k < 100; ++k) ASSERT_EQ(leftOf(sampleBank.sampleData[0][k]), 0.0) << k;
}

TEST_F(BankScan, DeclaredSizeIsCutToTheImageArea) {
  Bytes b(40, 0);
  appendChunk(&b, 0xFFFFFFFF, {1, 2, 3});
  ASSERT_EQ(scan(b), 1);
  EXPECT_EQ(sampleBank.sampleLengths[0], kBankImageBytes - 48) << "what the area holds after the header";
  const uint32_t last = sampleBank.sampleLengths[0] - 1;
  EXPECT_EQ(leftOf(sampleBank.sampleData[0][last]), 0.0);
}

TEST_F(BankScan, BytesPastTheImageAreaAreNotScanned) {
  Bytes b(kBankImageBytes - 10, 0);
  appendChunk(&b, 8, {4096, 4096, 4096, 4096});  // header fits, the samples run past the area
  appendChunk(&b, 2, {4096});
  ASSERT_EQ(scan(b), 1);
  EXPECT_EQ(sampleBank.sampleLengths[0], 2u) << "10 - 8 bytes of the area are left for samples";
  EXPECT_EQ(leftOf(sampleBank.sampleData[0][0]), 0.125);
}

TEST_F(BankScan, NoBytesLeavesEveryEntryEmpty) {
  EXPECT_EQ(scanSampleBank(nullptr, 0), 0);
  for (uint32_t n = 0; n < kSampleCount; ++n) {
    ASSERT_EQ(sampleBank.sampleLengths[n], 0u);
    ASSERT_EQ(sampleBank.sampleData[n], nullptr);
  }
}

TEST_F(BankScan, RecordsAtMost512Chunks) {
  Bytes b;
  for (int n = 0; n < 600; ++n) {
    appendChunk(&b, 2, {static_cast<int16_t>(n)});
    b.push_back(0);  // the byte the scan skips after each chunk
  }
  ASSERT_EQ(scan(b), 512);
  EXPECT_EQ(leftOf(sampleBank.sampleData[511][0]), 511 / 32768.0);
}

// Hostile images: whatever they hold, every entry stays within the area and
// the converted total cannot exceed it (each chunk starts past the last one's
// declared end). Meant to run under the address sanitizer.
TEST_F(BankScan, HostileImagesStayInBounds) {
  std::mt19937 random(7);
  auto randomBytes = [&](size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(random());
    return b;
  };
  auto repeated = [](const std::string& unit, size_t total) {
    Bytes b;
    while (b.size() < total) appendText(&b, unit);
    return b;
  };
  struct Hostile {
    const char* name;
    Bytes bytes;
  };
  std::vector<Hostile> files = {
      {"random bytes", randomBytes(1 << 20)},
      {"random bytes with tags", {}},
      {"all 'data'", repeated("data", 1 << 20)},
      {"10 MB of tags", repeated("data", 10 << 20)},
      {"tags with zero sizes", repeated(std::string("data\0\0\0\0", 8), 1 << 20)},
      {"tags with size 1", repeated(std::string("data\1\0\0\0", 8), 1 << 20)},
      {"file larger than the area", repeated(std::string("data\2\0\0\0\x7f", 9), 11 << 20)},
  };
  files[1].bytes = randomBytes(1 << 20);
  for (size_t i = 0; i + 4 < files[1].bytes.size(); i += 997) std::memcpy(&files[1].bytes[i], "data", 4);
  for (const Hostile& f : files) {
    const int n = scan(f.bytes);
    ASSERT_LE(n, 512) << f.name;
    uint64_t total = 0;
    for (int k = 0; k < n; ++k) {
      const uint32_t length = sampleBank.sampleLengths[k];
      EXPECT_EQ(sampleBank.sampleData[k] != nullptr, length > 0) << f.name;
      if (length > 0) {
        EXPECT_TRUE(std::isfinite(leftOf(sampleBank.sampleData[k][length - 1]))) << f.name;
      }
      total += length;
    }
    EXPECT_LE(total, kBankImageBytes) << f.name;
    releaseAllBlocks();
  }
}

}  // namespace
}  // namespace synth::test
