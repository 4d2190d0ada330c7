#include "platform/ShiftJis.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace kv {
namespace {

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : m_handle(iconv_open(to, from)) {
    if (m_handle == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~IconvHandle() { iconv_close(m_handle); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  iconv_t get() const { return m_handle; }

 private:
  iconv_t m_handle;
};

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte), so that
// an unmappable character is skipped whole and costs one replacement.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Converts with iconv; on input it cannot convert, appends `replacement`, skips the bad sequence
// (one byte for CP932 input, one character for UTF-8 input) and resumes.
std::string Convert(iconv_t cd, std::string_view input, std::string_view replacement,
                    bool input_is_utf8) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(input.size() * 3 / 2 + 16);
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buffer, static_cast<size_t>(out_ptr - buffer));
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ (invalid or unmappable) or EINVAL (truncated sequence at the end).
    out.append(replacement);
    size_t skip = input_is_utf8 ? Utf8SequenceLength(static_cast<unsigned char>(*in_ptr)) : 1;
    if (skip > in_left) skip = in_left;
    in_ptr += skip;
    in_left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  thread_local IconvHandle handle("UTF-8", "CP932");
  return Convert(handle.get(), sjis, "\xEF\xBF\xBD", false);
}

std::string Utf8ToSjis(std::string_view utf8) {
  thread_local IconvHandle handle("CP932", "UTF-8");
  return Convert(handle.get(), utf8, "?", true);
}

namespace {
constexpr std::string_view kWideBlank = "\xE3\x80\x80";  // U+3000 in UTF-8
}  // namespace

std::string WithoutTrailingBlanks(std::string utf8) {
  for (;;) {
    if (!utf8.empty() && utf8.back() == ' ') {
      utf8.pop_back();
    } else if (utf8.size() >= 3 && utf8.compare(utf8.size() - 3, 3, kWideBlank) == 0) {
      utf8.resize(utf8.size() - 3);
    } else {
      return utf8;
    }
  }
}

std::string WithoutBlanks(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == ' ') {
      ++i;
    } else if (utf8.compare(i, 3, kWideBlank) == 0) {
      i += 3;
    } else {
      out += utf8[i++];
    }
  }
  return out;
}

}  // namespace kv
