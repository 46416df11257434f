/*
 * Turns the text of an arithmetic expression into a number, or into the message of the fault that
 * stopped it. Evaluate runs its stages in a fixed order and each leans on those before: Tokenize
 * expects checked characters, and Compute expects balanced parentheses and a token order that
 * CheckSyntax has accepted. The stages share the blank-free text and the token list, which
 * Tokenize fills and the later two read. Faults leave through Fail as a CCalcException, which
 * EvaluateToText turns back into text.
 */
#include "pages/tools/calculator.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/platform/number_text.h"

namespace kestrova {
namespace {

constexpr double kNearZero = 2.220446049250313e-16;
// Indexed by kSin to kSqrt, so the names and that enum must keep the same order.
constexpr const char* kFunctionNames[] = {"sin", "cos", "tan", "log", "ln", "sqrt"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOneCharToken(char c) { return c != 0 && std::strchr("!()*+-/^", c) != nullptr; }

// [[noreturn]] lets ReadFunction end in a Fail with no return after it.
[[noreturn]] void Fail(std::string message, std::size_t position, int code) {
  throw CCalcException(std::move(message), static_cast<int>(position), code);
}

// y is the left operand and x the right: '-' with y = 7 and x = 2 gives 5. '^' is the operator
// that reaches the default.
double Apply(char op, double y, double x) {
  switch (op) {
    case '+':
      return y + x;
    case '-':
      return y - x;
    case '*':
      return y * x;
    case '/':
      if (x == 0) Fail("除数不应为0", 0, CCalcException::kArithmetic);
      return y / x;
    default:
      return std::pow(y, x);
  }
}

double ApplyFunction(int function, double x) {
  switch (function) {
    case CCalculator::kSin:
      return std::sin(x);
    case CCalculator::kCos:
      return std::cos(x);
    case CCalculator::kTan:
      return std::tan(x);
    case CCalculator::kLog:
    case CCalculator::kLn:
      if (x <= 0) Fail("对数不应为非负数", 0, CCalcException::kArithmetic);
      return function == CCalculator::kLog ? std::log10(x) : std::log(x);
    default:
      // The root of 0 is 0; only a negative radicand fails.
      if (x < 0) Fail("开方不应为非负数", 0, CCalcException::kArithmetic);
      return std::sqrt(x);
  }
}

}  // namespace

// Dropping blanks joins what they separated, so "1 2" is read as 12, and fault positions count in
// the shortened text.
CCalculator::CCalculator(std::string_view expression) {
  m_strExpression.reserve(expression.size());
  for (char c : expression)
    if (c != ' ' && c != '\t') m_strExpression += c;
}

double CCalculator::Evaluate() {
  CheckCharacters();
  CheckParentheses();
  Tokenize();
  CheckSyntax();
  return Compute();
}

std::string CCalculator::FormatResult(double value) { return FormatFloat6(value); }

std::string CCalculator::EvaluateToText(std::string_view expression) {
  try {
    CCalculator calculator(expression);
    return FormatResult(calculator.Evaluate());
  } catch (const CCalcException& e) {
    return e.GetMessage();
  }
}

// Tells whether a token of type next may stand right after one of the given type. No product is
// implied, so "2(3)" is refused; "sin2" needs no parentheses.
bool CCalculator::FollowSet(int type, int next) {
  switch (type) {
    case kOpen:
    case kOperator:
      return next == kOpen || next == kNumber || next == kFunction;
    case kClose:
    case kNumber:
      return next == kClose || next == kOperator || next == kFactorial;
    case kFunction:
      return next == kOpen || next == kNumber;
    case kFactorial:
      return next == kClose || next == kOperator;
    default:
      return false;
  }
}

// Compute reduces while the top of its stack ranks at least as high as the new operator. An open
// parenthesis gets 0, below every operator, and so stops that. A function ranks above '^', so
// "sin2^2" is the square of sin(2).
int CCalculator::Precedence(const Token& token) {
  switch (token.type) {
    case kClose:
      return -1;
    case kOperator:
      if (token.op == '+' || token.op == '-') return 1;
      if (token.op == '*' || token.op == '/') return 2;
      return 3;
    case kFunction:
      return 4;
    case kFactorial:
      return 5;
    default:
      return 0;
  }
}

std::string CCalculator::TokenText(const Token& token) {
  switch (token.type) {
    case kNumber:
      return FormatGeneral(token.value, 6);
    case kFunction:
      return kFunctionNames[token.function];
    default:
      return std::string(1, token.op);
  }
}

double CCalculator::Factorial(double x) {
  // These three checks leave only whole numbers from 0 to 170 for the cast to int below. NaN fails
  // the first one, being unequal to itself; 0 skips the loop and gives 1.
  if (x != std::floor(x)) Fail("阶乘应为整数", 0, CCalcException::kArithmetic);
  if (x < 0) Fail("阶乘应为非负数", 0, CCalcException::kArithmetic);
  if (x > kLargestFactorial) return std::numeric_limits<double>::infinity();
  double result = 1;
  for (int n = static_cast<int>(x); n > 1; --n) result *= n;
  return result;
}

// The letters let through are just those of the six function names, so a new function may need
// more of them here.
void CCalculator::CheckCharacters() const {
  for (std::size_t i = 0; i < m_strExpression.size(); ++i) {
    const char c = m_strExpression[i];
    // strchr finds the terminator for a NUL, which must not pass.
    if (IsDigit(c) || (c != 0 && std::strchr("!()*+-./^acgilnoqrst", c) != nullptr)) continue;
    Fail("非法字符", i + 1, CCalcException::kCharacter);
  }
}

// The count never drops below 0: ")(" fails at its first character, while "(()" fails after the
// loop with one left open.
void CCalculator::CheckParentheses() const {
  int open = 0;
  for (std::size_t i = 0; i < m_strExpression.size(); ++i) {
    if (m_strExpression[i] == '(') {
      ++open;
    } else if (m_strExpression[i] == ')') {
      if (open == 0)
        Fail("括号个数不匹配或右括号在左括号之前出现", i, CCalcException::kParentheses);
      --open;
    }
  }
  if (open > 0) Fail("括号个数不匹配", 0, CCalcException::kParentheses);
}

void CCalculator::Tokenize() {
  m_tokens.clear();
  const std::string& s = m_strExpression;
  // Starts as if after an operator, so a leading sign belongs to its number: "-2^2" is (-2)^2,
  // which is 4.
  char previous = '*';
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    std::size_t end = i + 1;
    if (c == '+' || c == '-') {
      if (i + 1 == s.size()) Fail("无意义的运算符", i + 1, CCalcException::kInput);
      // A sign joins the digits after it only behind an operator or "(". In "3--2" the first '-'
      // subtracts and the second makes -2, giving 5.
      if (std::strchr("(*+-/^", previous) != nullptr && IsDigit(s[i + 1])) {
        end = ReadNumber(i);
      } else {
        m_tokens.push_back({kOperator, 0, c, 0});
      }
    } else if (IsDigit(c)) {
      end = ReadNumber(i);
    } else if (IsOneCharToken(c)) {
      const int type = c == '(' ? kOpen : c == ')' ? kClose : c == '!' ? kFactorial : kOperator;
      m_tokens.push_back({type, 0, c, 0});
    } else {
      // Only a letter or '.' is left here, so a number has to begin with a digit: ".5" fails as an
      // unknown name.
      end = ReadFunction(i);
    }
    previous = s[end - 1];
    i = end;
  }
}

std::size_t CCalculator::ReadNumber(std::size_t start) {
  const std::string& s = m_strExpression;
  std::size_t i = start;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool point = false;
  for (; i < s.size() && (IsDigit(s[i]) || s[i] == '.'); ++i) {
    if (s[i] != '.') continue;
    if (point) Fail("小数点过多", i, CCalcException::kDecimalPoint);
    point = true;
  }
  const std::string_view text(s.data() + start, i - start);
  if (text.size() > kMaxPartLength) Fail("数字过长,最多255个字符", start, CCalcException::kTooLong);
  double value = 0;
  // A zero written with zeros only is 0; the check starts at the sign, so "-0"
  // counts as a number too close to zero.
  if (text.find_first_not_of("0.") != std::string_view::npos) {
    // Text that ParseDouble gives no value for becomes 0 and so falls into the range refused next.
    value = ParseDouble(text).value_or(0);
    if (value > -kNearZero && value < kNearZero)
      Fail("获取操作数失败", start, CCalcException::kOperand);
  }
  m_tokens.push_back({kNumber, value, 0, 0});
  return i;
}

std::size_t CCalculator::ReadFunction(std::size_t start) {
  const std::string& s = m_strExpression;
  std::size_t i = start;
  while (i < s.size() && !IsDigit(s[i]) && !IsOneCharToken(s[i])) ++i;
  // The name runs up to the next digit or one-character token, so "sincos" is taken as one name
  // and refused.
  std::string name = s.substr(start, i - start);
  if (name.size() > kMaxPartLength)
    Fail("函数名过长,最多255个字符", start, CCalcException::kTooLong);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (int f = kSin; f <= kSqrt; ++f) {
    if (name == kFunctionNames[f]) {
      m_tokens.push_back({kFunction, 0, 0, f});
      return i;
    }
  }
  Fail("wrong input: --> " + name + " <--", start, CCalcException::kInput);
}

void CCalculator::CheckSyntax() const {
  if (m_tokens.empty()) Fail("表达式不能为空", 0, CCalcException::kEmpty);
  const Token& first = m_tokens.front();
  if (first.type == kClose || first.type == kFactorial ||
      (first.type == kOperator && first.op != '+' && first.op != '-'))
    Fail("Syntax error: --> " + TokenText(first) + " <--", 0, CCalcException::kSyntax);
  for (std::size_t i = 0; i + 1 < m_tokens.size(); ++i) {
    if (!FollowSet(m_tokens[i].type, m_tokens[i + 1].type))
      Fail("Syntax error: --> " + TokenText(m_tokens[i]) + TokenText(m_tokens[i + 1]) + " <--", 0,
           CCalcException::kSyntax);
  }
  const Token& last = m_tokens.back();
  if (last.type != kClose && last.type != kNumber && last.type != kFactorial)
    Fail("Syntax error: --> " + TokenText(last) + " <--", m_strExpression.size(),
         CCalcException::kSyntax);
}

// p holds the precedence of the top of operators, 0 when that is "(" or the stack is empty, and
// must follow every push and pop. In "2^3^2" the second '^' finds p = 3, so 2^3 is reduced to 8
// first and the end gives 8^2 = 64.
double CCalculator::Compute() const {
  std::vector<double> operands;
  std::vector<Token> operators;
  int p = 0;
  auto pop = [&operands]() {
    if (operands.empty()) return 0.0;
    const double v = operands.back();
    operands.pop_back();
    return v;
  };
  auto reduce = [&]() {
    const Token op = operators.back();
    operators.pop_back();
    if (op.type == kFunction) {
      operands.push_back(ApplyFunction(op.function, pop()));
    } else if (op.type == kOperator) {
      const double x = pop();
      const double y = pop();
      operands.push_back(Apply(op.op, y, x));
    }
    p = operators.empty() ? 0 : Precedence(operators.back());
  };

  // A sign that Tokenize left as an operator at the front gets a 0 to act on: "-(2)^2" is 0 - 4 =
  // -4. front() needs a token, which CheckSyntax has ensured.
  if (m_tokens.front().type == kOperator) operands.push_back(0);
  for (const Token& t : m_tokens) {
    switch (t.type) {
      case kNumber:
        operands.push_back(t.value);
        break;
      case kOpen:
        operators.push_back(t);
        p = 0;
        break;
      case kFunction:
        operators.push_back(t);
        p = 4;
        break;
      case kFactorial:
        // '!' acts at once on the newest operand and never enters operators, so "sin3!" is the
        // sine of 6.
        operands.push_back(Factorial(pop()));
        break;
      case kOperator: {
        const int e = Precedence(t);
        while (p >= e && !operators.empty()) reduce();
        operators.push_back(t);
        p = e;
        break;
      }
      case kClose:
        while (!operators.empty() && operators.back().type != kOpen) reduce();
        if (!operators.empty()) operators.pop_back();
        // A function's argument ends with its ")": apply it now, so a "!" that follows acts on
        // the function's value and not on its argument.
        if (!operators.empty() && operators.back().type == kFunction) reduce();
        p = operators.empty() ? 0 : Precedence(operators.back());
        break;
    }
  }
  while (!operators.empty()) reduce();
  return operands.empty() ? 0 : operands.back();
}

}  // namespace kestrova
