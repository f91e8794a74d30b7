#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/proxy_file_system.h"

namespace autoclean {

// What one pass of the scan has learnt of a file system, kept until Clear:
// each volume's serial, asked once since a volume query costs far more than
// reading a value, and the answer for each path asked, since a registry names
// the same few files again and again. A round (from one NextRound to the
// next) is the tests of one value: it is given the answers of earlier values
// and asks afresh what it asks again. An answer that may let a value be
// removed must not be an old one: RecalledMissing tells whether the round was
// given a path as missing from an earlier value. What one value's tests ask
// twice, in one round or in its afresh round, is asked once: that answer was
// asked for the value.
class PassFileCache : public platform::ProxyFileSystem {
 public:
  using ProxyFileSystem::ProxyFileSystem;

  std::uint32_t VolumeSerial(const std::string& root) override;
  platform::Presence FindFile(const std::string& path) override;
  platform::Presence FindDirectory(const std::string& path) override;
  void Clear();

  bool RecalledMissing() const { return recalledMissing_; }
  // Starts the next round: the tests of the next value, or those of the same
  // value again, asked afresh, when `afresh` is set.
  void NextRound(bool afresh = false) {
    recalledMissing_ = false;
    afresh_ = afresh;
    ++round_;
    if (!afresh) valueRound_ = round_;
  }

 private:
  struct Answer {
    platform::Presence presence;
    unsigned round;  // the round it was asked in
  };
  platform::Presence Recalled(std::unordered_map<std::string, Answer>& known, const std::string& path, bool folder);

  std::vector<std::pair<std::string, std::uint32_t>> volumes_;
  std::unordered_map<std::string, Answer> files_;
  std::unordered_map<std::string, Answer> folders_;
  unsigned round_ = 0;
  unsigned valueRound_ = 0;  // the first round of the value under test
  bool afresh_ = false;
  bool recalledMissing_ = false;
};

}  // namespace autoclean
