// CUPS destinations and job submission; PDF or PostScript files.
#include "printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_output.h"
#include "options.h"

namespace inkwell {
namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  // The tail is compared without case, so "OUT.PS" counts as ending in ".ps".
  return text.size() >= tail.size() && IsPrefixNoCase(text.substr(text.size() - tail.size()), tail);
}

// The paper of a queue's default media; A4 when it names none we know.
PageSize PageSizeOf(const cups_dest_t* dest) {
  // Media names are matched by substring in either capitalisation, and letter is tested before
  // legal. For example "na_letter_8.5x11in" gives 215.9 × 279.4 mm. A null destination or a
  // missing media option keeps the default page.
  PageSize page;
  const char* media = dest ? cupsGetOption("media", dest->num_options, dest->options) : nullptr;
  if (media != nullptr) {
    std::string_view m(media);
    if (m.find("letter") != std::string_view::npos || m.find("Letter") != std::string_view::npos) {
      page = {215.9, 279.4};
    } else if (m.find("legal") != std::string_view::npos || m.find("Legal") != std::string_view::npos) {
      page = {215.9, 355.6};
    }
  }
  return page;
}

}  // namespace

std::vector<Destination> ListDestinations() {
  cups_dest_t* dests = nullptr;
  // Destinations are copied into the result before cupsFreeDests releases the CUPS array.
  // Instances are skipped, so each queue is listed once under its plain name.
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<Destination> result;
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance != nullptr) continue;
    result.push_back({dests[i].name, dests[i].is_default != 0});
  }
  cupsFreeDests(count, dests);
  return result;
}

std::variant<PrinterChoice, PrintCancelled, std::string> ParsePrintTo(std::string_view value) {
  // The prefixes are case-sensitive, and a prefix with nothing after it, such as "pdf:", falls
  // through to the message.
  if (value == "cancel") return PrintCancelled{};
  PrinterChoice choice;
  if (value.substr(0, 4) == "pdf:" && value.size() > 4) {
    choice.kind = PrinterChoice::Kind::File;
    choice.target = std::string(value.substr(4));
    return choice;
  }
  if (value.substr(0, 6) == "queue:" && value.size() > 6) {
    choice.kind = PrinterChoice::Kind::Queue;
    choice.target = std::string(value.substr(6));
    return choice;
  }
  return "INKWELL_PRINT_TO is \"" + std::string(value) + "\", not pdf:PATH, queue:NAME or cancel";
}

// For a file target, output is written to a file created beside the resolved path and is moved
// onto it only by Finish; a ".ps" suffix selects PostScript, and anything else selects PDF. For a
// queue, a PDF sized to the queue's default paper is written to a temporary file under TMPDIR or
// /tmp.
std::variant<std::unique_ptr<Printer>, std::string> Printer::Open(const PrinterChoice& choice) {
  std::unique_ptr<Printer> printer(new Printer);
  printer->choice_ = choice;
  if (choice.kind == PrinterChoice::Kind::File) {
    const std::string refused = ResolveWriteTarget(choice.target, printer->filePath_);
    if (!refused.empty()) return "Cannot write \"" + choice.target + "\": " + refused;
    std::optional<std::string> beside = CreateFileBeside(printer->filePath_);
    if (!beside) return "Cannot write \"" + choice.target + "\": " + std::strerror(errno);
    printer->outputPath_ = *beside;
    printer->temporary_ = true;
    SurfaceKind kind = EndsWithNoCase(choice.target, ".ps") ? SurfaceKind::PostScript : SurfaceKind::Pdf;
    printer->device_ = CreateFileDevice(printer->outputPath_, kind, PageSize{});
    return printer;
  }
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, choice.target.c_str(), nullptr);
  // cupsGetNamedDest returns null for a name CUPS does not know.
  if (dest == nullptr) return "Printer \"" + choice.target + "\" is not known: " + cupsLastErrorString();
  PageSize page = PageSizeOf(dest);
  cupsFreeDests(1, dest);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/inkwell-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  // mkstemp replaces the X's with a unique suffix and creates the file. The descriptor is closed
  // at once because the device opens the file by its path.
  int fd = mkstemp(path.data());
  if (fd < 0) return std::string("Cannot create a temporary file for printing: ") + std::strerror(errno);
  close(fd);
  printer->outputPath_ = path.data();
  printer->temporary_ = true;
  printer->device_ = CreateFileDevice(printer->outputPath_, SurfaceKind::Pdf, page);
  return printer;
}

// The device is destroyed first so that its output file is closed before it is unlinked. Finish
// clears temporary_ after a successful move, which keeps the finished file in place.
Printer::~Printer() {
  device_.reset();
  if (temporary_) unlink(outputPath_.c_str());
}

// Errors on the file path are reported under the user's target rather than the hidden file beside
// it.
std::string Printer::Finish(const std::string& title) {
  std::string error = device_->EndDocument();
  const std::string& shown = choice_.kind == PrinterChoice::Kind::File ? choice_.target : outputPath_;
  if (!error.empty()) return "Cannot write \"" + shown + "\": " + error;
  if (choice_.kind == PrinterChoice::Kind::File) {
    const std::string moved = MoveIntoPlace(outputPath_, filePath_);
    if (!moved.empty()) return "Cannot write \"" + shown + "\": " + moved;
    temporary_ = false;
    return {};
  }
  int numOptions = 0;
  cups_option_t* options = nullptr;
  // A copy count of 0 or less is sent as one copy.
  std::string copies = std::to_string(choice_.copies > 0 ? choice_.copies : 1);
  numOptions = cupsAddOption("copies", copies.c_str(), numOptions, &options);
  int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, choice_.target.c_str(), outputPath_.c_str(), title.c_str(), numOptions,
                           options);
  cupsFreeOptions(numOptions, options);
  // cupsPrintFile2 returns 0 on failure and a job id otherwise.
  if (job == 0) return "Printing to \"" + choice_.target + "\" failed: " + cupsLastErrorString();
  return {};
}

}  // namespace inkwell
