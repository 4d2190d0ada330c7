/*
 * Builds payout records in memory, starting from blanks with the head fields set and the refund
 * flags at zero. The methods for the bet types pass a position, stride, digit width and entry
 * limit to Put, which writes numbers and yen through Bytes. Calls return the builder, so they can
 * be chained.
 */
#pragma once

#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kv::test {

// A payout record ("HR", 719 bytes) for a test: the race head, then per bet type the paid
// combinations (horse numbers, brackets for the bracket quinella) and their yen for 100 yen.
// Header-only and self-contained, so that widget tests can use it too.
struct Paid {
  std::vector<int> numbers;
  long long yen;
};

class PayoutBuilder {
 public:
  PayoutBuilder(std::string date, std::string course, int meeting, int day, int race,
                std::string created = "20190722", char kind = '2')
      : m_record(719) {
    m_record.Set(3, std::string(1, kind)).Set(4, created).Set(12, date).Set(20, course);
    m_record.SetNumber(22, meeting, 2).SetNumber(24, day, 2).SetNumber(26, race, 2);
    // Flags of horses 1 to 28 at positions 59 to 86, which Refund reaches as 58 + horse.
    m_record.Set(59, std::string(28, '0'));
  }
  PayoutBuilder& Win(std::initializer_list<Paid> paid) { return Put(103, 13, 2, 3, paid); }
  PayoutBuilder& Place(std::initializer_list<Paid> paid) { return Put(142, 13, 2, 5, paid); }
  PayoutBuilder& Bracket(std::initializer_list<Paid> paid) { return Put(207, 13, 1, 3, paid); }
  PayoutBuilder& Quinella(std::initializer_list<Paid> paid) { return Put(246, 16, 2, 3, paid); }
  PayoutBuilder& Wide(std::initializer_list<Paid> paid) { return Put(294, 16, 2, 7, paid); }
  PayoutBuilder& Exacta(std::initializer_list<Paid> paid) { return Put(454, 16, 2, 6, paid); }
  PayoutBuilder& Trio(std::initializer_list<Paid> paid) { return Put(550, 18, 2, 3, paid); }
  // An entry uses 3 numbers of 2 digits and 9 digits of yen, 15 bytes of the 19; six strides from
  // 604 end at 717, just before the CR LF.
  PayoutBuilder& Trifecta(std::initializer_list<Paid> paid) { return Put(604, 19, 2, 6, paid); }
  PayoutBuilder& Refund(int horse) {
    m_record.Set(58 + static_cast<size_t>(horse), "1");
    return *this;
  }
  PayoutBuilder& Set(size_t pos, const std::string& value) {
    m_record.Set(pos, value);
    return *this;
  }
  const std::string& bytes() const { return m_record.bytes(); }
  // Implicit, so a test can pass the builder where a record is expected. The reference is valid
  // only as long as the builder lives.
  operator const std::string&() const { return m_record.bytes(); }
  operator std::string_view() const { return m_record.bytes(); }

 private:
  PayoutBuilder& Put(size_t pos, size_t stride, int digits, size_t count,
                     std::initializer_list<Paid> paid) {
    size_t i = 0;
    for (const Paid& entry : paid) {
      // Further entries are dropped without an error, so a fourth Win cannot run into the Place
      // fields: 103 + 3 * 13 = 142.
      if (i == count) break;
      size_t at = pos + stride * i++;
      for (int number : entry.numbers) {
        m_record.SetNumber(at, number, digits);
        at += static_cast<size_t>(digits);
      }
      m_record.SetNumber(at, entry.yen, 9);
    }
    return *this;
  }
  // The record's bytes: blanks, CR LF at the end, fields set by 1-based position.
  class Bytes {
   public:
    explicit Bytes(size_t length) : m_bytes(length, ' ') {
      m_bytes.replace(length - 2, 2, "\r\n");
      m_bytes.replace(0, 2, "HR");
    }
    Bytes& Set(size_t pos, std::string_view value) {
      // Zero is tested first because pos - 1 would wrap around in an unsigned type. The limit
      // leaves out the last two bytes, so no field can overwrite the CR LF.
      if (pos == 0 || pos - 1 + value.size() > m_bytes.size() - 2) {
        throw std::out_of_range("field does not fit the record");
      }
      m_bytes.replace(pos - 1, value.size(), value);
      return *this;
    }
    Bytes& SetNumber(size_t pos, long long value, int width) {
      char digits[32];
      std::snprintf(digits, sizeof digits, "%0*lld", width, value);
      return Set(pos, digits);
    }
    const std::string& bytes() const { return m_bytes; }

   private:
    std::string m_bytes;
  };
  Bytes m_record;
};

}  // namespace kv::test
