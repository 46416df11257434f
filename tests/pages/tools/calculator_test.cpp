/*
 * Checks the calculator through its two ways out: EvaluateToText gives the result as text or a
 * message in its place, while Evaluate returns a double or throws a CCalcException with a code and
 * a position. Tables fix texts, codes and positions for chosen expressions, and smaller tests
 * cover the length limit and the locale. The last test compares Evaluate with Reference, a second
 * evaluator, on random expressions.
 */
#include "pages/tools/calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "core/model/german_locale.h"

namespace kestrova {
namespace {

struct Fault {
  int code;
  int position;
};

// The constructor and Evaluate both run inside the try, so a fault from either is caught. Empty
// means that nothing was thrown.
std::optional<Fault> FaultOf(const std::string& expression) {
  try {
    CCalculator(expression).Evaluate();
  } catch (const CCalcException& e) {
    return Fault{e.GetCode(), e.GetPosition()};
  }
  return std::nullopt;
}

TEST(Calculator, ShownTexts) {
  struct Case {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"2-(3)-4", "-5.000000"},
      {"2^3^2", "64.000000"},  // every operator groups from the left
      {"2*sin(0)+1", "1.000000"},
      {"-(3)", "-3.000000"},
      {"3!", "6.000000"},
      {"0!", "1.000000"},
      {"0.000", "0.000000"},
      {" 1 +\t2 ", "3.000000"},
      {"2*-3", "-6.000000"},
      {"-3+1", "-2.000000"},
      {"sin(1)", "0.841471"},  // radians
      {"log(100)+ln(1)", "2.000000"},
      {"sqrt(0)", "0.000000"},  // the root of 0 is 0
      {"sqrt(16)/2", "2.000000"},
      {"10-2*3+4/2", "6.000000"},
      {"(1+2)*(3+4)!", "15120.000000"},
      {"171!", "inf"},  // beyond a double at once, no loop
      {"1000000000000!", "inf"},
      {"2.5!", "阶乘应为整数"},
      {"(0-3)!", "阶乘应为非负数"},
      {"1/0", "除数不应为0"},
      {"log(0)", "对数不应为非负数"},
      {"ln(-1)", "对数不应为非负数"},
      {"sqrt(-4)", "开方不应为非负数"},
      {")(", "括号个数不匹配或右括号在左括号之前出现"},
      {"(1", "括号个数不匹配"},
      {"1..2", "小数点过多"},
      {"abc", "非法字符"},
      {"SIN(1)", "非法字符"},
      {"cot(1)", "wrong input: --> cot <--"},
      {"2(3)", "Syntax error: --> 2( <--"},
      {"1.5(2)", "Syntax error: --> 1.5( <--"},
      {"*3", "Syntax error: --> * <--"},
      {"sin", "Syntax error: --> sin <--"},
      {"2+", "无意义的运算符"},
      {"0.00000000000000001", "获取操作数失败"},
      {"-0", "获取操作数失败"},
      {"", "表达式不能为空"},
      {"  ", "表达式不能为空"},
      {"1.+2", "3.000000"},
      {"(+5)", "5.000000"},
      {"2^-1", "0.500000"},
      {"-2^2", "4.000000"},  // the sign belongs to the number
      {"2--3", "5.000000"},
      {"sqrt(9)!", "6.000000"},  // "!" acts on the value its token before ends
      {"sin(0)!", "1.000000"},
      {"2*sqrt(4)!+1", "5.000000"},
      {"(sqrt(9))!", "6.000000"},
      {"sqrt9!", "602.395219"},  // without parentheses the number before "!" is the argument
      {"sqrt(sqrt(16))!", "2.000000"},
      {"sin(0)^2+cos(0)", "1.000000"},
      {"3!!", "Syntax error: --> !! <--"},  // nothing may follow "!" but ")" or an operator
      {"(1)(2)", "Syntax error: --> )( <--"},
      {"1000000*1000000", "1000000000000.000000"},
      {"1e5", "非法字符"},
  };
  // Some results worked out: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512; 2*sqrt(4)!+1 is 2*2!+1 = 5;
  // sqrt9! is the root of 362880.
  for (const Case& c : cases)
    EXPECT_EQ(CCalculator::EvaluateToText(c.expression), c.shown) << c.expression;
}

TEST(Calculator, ANulCharacterIsNotAllowed) {
  // The length 4 keeps the NUL and the 2 behind it; a string made from the bare pointer would end
  // at "1+". The literal is in two pieces because \02 would be read as one escape.
  EXPECT_EQ(CCalculator::EvaluateToText(std::string("1+\0"
                                                    "2",
                                                    4)),
            "非法字符");
}

TEST(Calculator, FaultCodesAndPositions) {
  // Positions count from 0: the second point of "1..2" is at 2, and for "1+sin" the 5 is the
  // length of the text, where the argument is missing.
  struct Case {
    const char* expression;
    int code;
    int position;
  } cases[] = {
      {"1/0", 0, 0},   {"1)", 1, 1},   {")(", 1, 0},
      {"(1", 1, 0},    {"2+", 2, 2},   {"1+cot(1)", 2, 2},
      {"abc", 3, 2},   {"1..2", 4, 2}, {"3*0.00000000000000001", 5, 2},
      {"-0", 5, 0},    {"2(3)", 6, 0}, {"sin", 6, 3},
      {"1+sin", 6, 5}, {"", 7, 0},
  };
  for (const Case& c : cases) {
    const auto fault = FaultOf(c.expression);
    ASSERT_TRUE(fault.has_value()) << c.expression;
    EXPECT_EQ(fault->code, c.code) << c.expression;
    EXPECT_EQ(fault->position, c.position) << c.expression;
  }
}

TEST(Calculator, NumbersAndNamesOverTheLimitAreRefused) {
  const std::string ok(255, '1');
  EXPECT_FALSE(FaultOf(ok).has_value());
  const auto number = FaultOf("2+" + std::string(256, '1'));
  ASSERT_TRUE(number.has_value());
  EXPECT_EQ(number->code, CCalcException::kTooLong);
  EXPECT_EQ(number->position, 2);
  // No function has this name either, so the code also shows that the length is reported before an
  // unknown name.
  const auto name = FaultOf(std::string(300, 's') + "(1)");
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->code, CCalcException::kTooLong);
  EXPECT_EQ(CCalculator::EvaluateToText(std::string(5000, '9')), "数字过长,最多255个字符");
}

TEST(Calculator, ResultIgnoresTheLocale) {
  test::GermanLocale german;
  if (!german.ok()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // 3/2 tests how the decimal point is written and 1.25*2 also how it is read; a reader that wants
  // a comma would stop at the point and give 2.
  EXPECT_EQ(CCalculator::EvaluateToText("3/2"), "1.500000");
  EXPECT_EQ(CCalculator::EvaluateToText("1.25*2"), "2.500000");
}

// A plain recursive-descent evaluator with the usual precedence and left grouping.
class Reference {
 public:
  explicit Reference(const std::string& s) : m_s(s) {}
  // Good for one call per object, since m_i and m_bad are not set back.
  std::optional<double> Run() {
    const double v = Sum();
    if (m_bad) return std::nullopt;
    return v;
  }

 private:
  // Sum calls Product and Product calls Atom, so * and / bind tighter. The loop folds from the
  // left: 8-3-2 goes 8, 5, 3.
  double Sum() {
    double v = Product();
    while (m_i < m_s.size() && (m_s[m_i] == '+' || m_s[m_i] == '-')) {
      const char op = m_s[m_i++];
      const double r = Product();
      v = op == '+' ? v + r : v - r;
    }
    return v;
  }
  double Product() {
    double v = Atom();
    while (m_i < m_s.size() && (m_s[m_i] == '*' || m_s[m_i] == '/')) {
      const char op = m_s[m_i++];
      const double r = Atom();
      // The flag decides the outcome; the 0 used as the quotient only lets the parse run to its
      // end.
      if (op == '/' && r == 0) m_bad = true;
      v = op == '*' ? v * r : (r == 0 ? 0 : v / r);
    }
    return v;
  }
  // Needs a digit or "(" at m_i and does not check for the end of the text; what RandomExpression
  // writes meets this.
  double Atom() {
    if (m_s[m_i] == '(') {
      ++m_i;
      const double v = Sum();
      ++m_i;  // ')'
      return v;
    }
    return m_s[m_i++] - '0';
  }

  // A reference, so the string must outlive this object.
  const std::string& m_s;
  std::size_t m_i = 0;
  bool m_bad = false;
};

// Each level of parentheses lowers depth by one, so depth 3 nests at most three deep. Digits start
// at 1, so a zero divisor comes only from parentheses, as in 5/(3-3).
std::string RandomExpression(std::mt19937& rng, int depth) {
  std::uniform_int_distribution<int> digit(1, 9), count(1, 4), op(0, 3), paren(0, 3);
  std::string s;
  const int terms = count(rng);
  for (int t = 0; t < terms; ++t) {
    if (t > 0) s += "+-*/"[op(rng)];
    if (depth > 0 && paren(rng) == 0)
      s += "(" + RandomExpression(rng, depth - 1) + ")";
    else
      s += static_cast<char>('0' + digit(rng));
  }
  return s;
}

TEST(Calculator, AgreesWithAPlainEvaluatorOnRandomExpressions) {
  // The fixed seed repeats the same expressions on each run with the same library.
  std::mt19937 rng(20261227);
  for (int n = 0; n < 2000; ++n) {
    const std::string e = RandomExpression(rng, 3);
    const auto expected = Reference(e).Run();
    if (!expected) continue;
    double got = 0;
    ASSERT_NO_THROW(got = CCalculator(e).Evaluate()) << e;
    EXPECT_DOUBLE_EQ(got, *expected) << e;
  }
}

}  // namespace
}  // namespace kestrova
