// The calculator's expression evaluator: the characters are checked, then the
// parentheses, then the text is cut into tokens whose order is checked against
// follower sets, and a two-stack pass computes the value. Every operator of two
// operands groups from the left (2^3^2 is 64); sin, cos and tan take radians.
// Faults throw CCalcException with the text the dialog shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pages/tools/calc_exception.h"

namespace kestrova {

class CCalculator {
 public:
  enum : int {
    kOpen = 1,
    kClose = 2,
    kNumber = 4,
    kOperator = 8,
    kFunction = 16,
    kFactorial = 32,
  };
  enum : int { kSin = 0, kCos, kTan, kLog, kLn, kSqrt };

  // Numbers and names longer than this are refused (a fixed buffer once held them).
  static constexpr std::size_t kMaxPartLength = 255;
  // Above this n! is beyond a double, so it is infinite at once instead of looping.
  static constexpr double kLargestFactorial = 170;

  struct Token {
    int type = 0;
    double value = 0;  // kNumber
    char op = 0;       // kOpen, kClose, kOperator, kFactorial
    int function = 0;  // kFunction
  };

  // Blanks and tabs are removed from the expression.
  explicit CCalculator(std::string_view expression);

  double Evaluate();
  // The value as the dialog shows it ("%f", whatever the locale).
  static std::string FormatResult(double value);
  // What Compute does in the dialog: the result or the fault's message.
  static std::string EvaluateToText(std::string_view expression);

  const std::string& GetExpression() const { return m_strExpression; }
  const std::vector<Token>& GetTokens() const { return m_tokens; }

  static bool FollowSet(int type, int next);
  static int Precedence(const Token& token);
  static std::string TokenText(const Token& token);
  static double Factorial(double x);

 private:
  void CheckCharacters() const;
  void CheckParentheses() const;
  void Tokenize();
  void CheckSyntax() const;
  double Compute() const;
  std::size_t ReadNumber(std::size_t start);
  std::size_t ReadFunction(std::size_t start);

  std::string m_strExpression;
  std::vector<Token> m_tokens;
};

}  // namespace kestrova
