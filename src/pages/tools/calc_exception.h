// What the calculator throws: the message the dialog shows, the position in the
// expression it points at and the kind of fault.
#pragma once

#include <exception>
#include <string>

namespace kestrova {

class CCalcException : public std::exception {
 public:
  // Codes of the faults.
  enum : int {
    kArithmetic = 0,  // division by zero, a logarithm, root or factorial out of range
    kParentheses = 1,
    kInput = 2,  // a dangling sign or an unknown name
    kCharacter = 3,
    kDecimalPoint = 4,
    kOperand = 5,  // a number too close to zero
    kSyntax = 6,
    kEmpty = 7,
    kTooLong = 8,  // a number or name longer than kMaxPartLength
  };

  CCalcException(std::string message, int position, int code)
      : m_strMessage(std::move(message)), m_nPosition(position), m_nCode(code) {}

  const std::string& GetMessage() const { return m_strMessage; }
  int GetPosition() const { return m_nPosition; }
  int GetCode() const { return m_nCode; }
  const char* what() const noexcept override { return m_strMessage.c_str(); }

 private:
  std::string m_strMessage;
  int m_nPosition;
  int m_nCode;
};

}  // namespace kestrova
