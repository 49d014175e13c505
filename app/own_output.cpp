#include "app/own_output.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "app/program_name.h"
#include "services/machine_stop.h"

namespace tp {

namespace {

// Passes everything on to the stream's own buffer and keeps the system's
// error of the first write that failed, which is long gone by the end.
class RememberingBuffer : public std::streambuf {
 public:
  explicit RememberingBuffer(std::streambuf* inner) : inner_(inner) {}
  int error() const { return error_; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    errno = 0;
    const std::streamsize written = inner_->sputn(text, count);
    if (written < count) remember();
    return written;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override {
    errno = 0;
    const int answer = inner_->pubsync();
    if (answer != 0) remember();
    return answer;
  }

 private:
  void remember() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  }

  std::streambuf* inner_;
  int error_ = 0;
};

RememberingBuffer* standard_output = nullptr;

}  // namespace

void remember_output_errors() {
  // Never destroyed: std::cout is flushed through it at the very end.
  standard_output = new RememberingBuffer(std::cout.rdbuf());
  std::cout.rdbuf(standard_output);
}

int status_after_own_output(int status, std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  const int out_error = standard_output != nullptr && out.rdbuf() == standard_output && standard_output->error() != 0
                            ? standard_output->error()
                            : errno;
  const bool out_failed = out.fail();
  if (out_failed) {
    err << kProgramName << "cannot write the output"
        << (out_error != 0 ? std::string(": ") + std::strerror(out_error) : std::string()) << '\n'
        << std::flush;
  }
  if (!out_failed && !err.fail()) return status;
  return status == exit_status::kOk ? exit_status::kOwnOutputFailed : status;
}

}  // namespace tp
