// A unit of work that is committed whole or not at all. Transactions nest (an
// accessor's multi-row write inside a whole-platform save): each level is a
// savepoint; only the outermost commit reaches the disk. Destroying an
// uncommitted one rolls back everything done since it began.
#pragma once

#include <string>

namespace kestrova {

class CAdoConnection;

class CTransaction {
 public:
  explicit CTransaction(CAdoConnection& connection);
  ~CTransaction();
  CTransaction(const CTransaction&) = delete;
  CTransaction& operator=(const CTransaction&) = delete;

  bool IsActive() const { return m_active; }
  // False (and rolled back) when the commit fails.
  bool Commit();
  void Rollback();

 private:
  bool Run(const std::string& sql);

  CAdoConnection& m_connection;
  std::string m_name;
  bool m_active = false;
};

}  // namespace kestrova
