// The template interpreter and the directives it carries out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_reader.h"

namespace qv {

struct Run;

// The maker's contact, named by the signature and by @DesignersE-Mail.
inline constexpr const char* kDesignersEMail = "quorvik@example.org";
inline constexpr const char* kSupportPage = "https://quorvik.example.org/";
// Template files open at once: the main template and its nested includes.
inline constexpr int kMaxTemplateNesting = 16;

void TemplateEngine(Run& run, const std::string& template_file);
// The only way report text is written; dropped while no report is open.
void ReportWrite(Run& run, std::string_view text);
void ReportWriteLine(Run& run, std::string_view text);
// Closes a report file left open at the end of the run.
void CloseReportAtEnd(Run& run);
// Drops the report being written when the run stops on a failure: the report
// file keeps its old content.
void AbandonReport(Run& run);

// Cludge table.
void ClearCludgeTable(Run& run);
void SetValue(Run& run, std::string_view name, std::string_view value);
std::optional<std::string> LookupCludge(const Run& run, std::string_view name);
void DefineCludge(Run& run, const std::string& name, const std::string& expression,
                  const std::string& type);
std::string GroupDigits(const Run& run, std::string_view text);

// Conditions.
bool Compare(Run& run, const std::string& expression, const std::string& type);
void SkipToEndIf(TextReader& template_file);

// Header, signature and tear line.
void Header(Run& run);
void WriteTearLine(Run& run, std::string_view text);
void WriteSignature(Run& run);

}  // namespace qv
