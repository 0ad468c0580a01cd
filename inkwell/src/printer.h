// Printers: the CUPS destinations, the printer a print dialog chose, and the
// printer context that turns a finished document into a file or a CUPS job.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "device.h"

namespace inkwell {

struct Destination {
  std::string name;
  bool isDefault = false;
};

// The CUPS destinations (queues and classes) the CUPS server knows.
std::vector<Destination> ListDestinations();

struct PrinterChoice {
  enum class Kind { File, Queue } kind = Kind::File;
  std::string target;  // file path or queue name
  int from = 0, to = 0, copies = 1;
};

struct PrintCancelled {};

// What INKWELL_PRINT_TO says: "pdf:PATH", "queue:NAME" or "cancel"; an error
// text for anything else.
std::variant<PrinterChoice, PrintCancelled, std::string> ParsePrintTo(std::string_view value);

// A printer context: the device a document is drawn on and where it goes.
class Printer {
 public:
  // Opens the device for `choice`; an error text when the queue is unknown.
  static std::variant<std::unique_ptr<Printer>, std::string> Open(const PrinterChoice& choice);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  PrintDevice& device() { return *device_; }
  const PrinterChoice& choice() const { return choice_; }
  // Ends the document on the device and delivers it: a file is written beside
  // its target and renamed over it only when whole, so a failed write leaves
  // the old file as it was (a symbolic link is followed; Open refuses a
  // target that is not a regular file); a queue gets a job with the copies.
  // An error text on failure.
  std::string Finish(const std::string& title);

 private:
  Printer() = default;
  PrinterChoice choice_;
  std::string filePath_;    // the file a file choice replaces (a link's target)
  std::string outputPath_;  // the file being written: beside the target, or sent to the queue
  bool temporary_ = false;  // removed when the printer goes, unless renamed into place
  std::unique_ptr<PrintDevice> device_;
};

}  // namespace inkwell
