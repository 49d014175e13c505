#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/interrupt_end.h"
#include "app/own_output.h"
#include "app/program_console.h"
#include "app/program_arguments.h"
#include "app/program_name.h"
#include "app/run.h"
#include "platform/sdl/quiet_stderr.h"

int main(int argc, char** argv) {
  tp::find_program_console();
  tp::keep_on_when_the_reader_goes();
  tp::remember_output_errors();
  tp::keep_program_stderr_apart();
  tp::end_on_interrupt();
  int status = tp::exit_status::kInternalError;
  try {
    const std::vector<std::string> arguments = tp::program_arguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    status = tp::run_command_line(args, tp::program_out(), tp::program_err());
  } catch (const std::exception& error) {
    tp::program_err() << tp::kProgramName << "internal error: " << error.what() << '\n';
  }
  status = tp::status_after_own_output(status, tp::program_out(), tp::program_err());
  tp::show_kept_lines(status);
  return status;
}
