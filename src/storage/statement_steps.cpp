/*
 * Pairs each database step with its error report, so that callers can simply return on failure.
 * The message goes to the connection only when the step fails, and the caller gets the result
 * either way.
 */
#include "storage/statement_steps.h"

#include "storage/ado_connection.h"
#include "storage/transaction.h"

namespace kestrova {

namespace {

// Answering false lets a caller chain it after a step with ||, which skips it on success.
bool Show(CAdoConnection& connection, std::string_view message) {
  connection.ShowError(std::string(message));
  return false;
}

}  // namespace

CStatement::Step NextOrShow(CAdoConnection& connection, CStatement& s, std::string_view message) {
  const CStatement::Step step = s.Next();
  if (step == CStatement::Step::Error) Show(connection, message);
  return step;
}

bool ExecuteOrShow(CAdoConnection& connection, CStatement& s, std::string_view message) {
  return s.Execute() || Show(connection, message);
}

bool ReadTextColumn(CAdoConnection& connection, CStatement& s, std::string_view message,
                    std::vector<std::string>& out) {
  std::vector<std::string> texts;
  for (;;) {
    const CStatement::Step step = NextOrShow(connection, s, message);
    if (step == CStatement::Step::Done) break;
    if (step == CStatement::Step::Error) return false;
    texts.push_back(s.GetText(0));
  }
  // Appended only after the last row, so an error midway leaves out unchanged; what out already
  // held stays in front.
  out.insert(out.end(), texts.begin(), texts.end());
  return true;
}

bool ActiveOrShow(CAdoConnection& connection, const CTransaction& transaction,
                  std::string_view message) {
  return transaction.IsActive() || Show(connection, message);
}

bool CommitOrShow(CAdoConnection& connection, CTransaction& transaction, std::string_view message) {
  return transaction.Commit() || Show(connection, message);
}

}  // namespace kestrova
