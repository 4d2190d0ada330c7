#pragma once

#include <string>
#include <string_view>

namespace kv::fuzz {

// A well-formed record of `type` ("RA", "SE") of `length` bytes (CR LF included) for the day
// 2024-01-06, Nakayama (06) 1st meeting, day 1, race 1; runners: horse 1, registration
// 2018100001. Blanks elsewhere.
inline std::string SampleRecord(std::string_view type, size_t length) {
  std::string record(length - 2, ' ');
  auto put = [&](size_t position, std::string_view value) {
    record.replace(position - 1, value.size(), value);
  };
  put(1, type);
  put(3, "7");
  put(4, "20240106");
  put(12, "20240106");
  put(20, "06010101");
  put(28, "6");
  if (type == "SE") put(29, "012018100001");
  return record + "\r\n";
}

}  // namespace kv::fuzz
