// Where report text goes: the bands and the template lines write into a sink
// they are handed, never into the engine that dispatched them.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // Text of the report; dropped while no report is open.
  virtual void Write(std::string_view text) = 0;
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
  }
};

// A sink that keeps what it is given, for tests and previews.
class StringSink : public ReportSink {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace qv
