/*
 * Turns dBASE-style expression text into a typed tree of Node objects, checked against a table's
 * field layout, and evaluates that tree against one raw record. Parser is a recursive-descent
 * parser whose levels, from loosest to tightest, are .OR., .AND., .NOT., comparison, + and -, *
 * and /, unary minus, then literals, fields, calls and parentheses. Every node gets its type,
 * width and decimals while it is parsed, so type errors surface before any record is read.
 * Evaluate walks the tree for one RecordView, and KeyOf turns the result into a fixed-width index
 * key. Expression binds a parsed tree to a table's Members and evaluates it against that table's
 * current record buffer and record number.
 */
#include "dbf/engine/Internal.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dxdbf::detail {

// Concat is "+" on texts and ConcatTrim is "-" on texts; Compare carries its relation in
// Node::comparison; Call uses Node::fn.
enum class Op { Field, Literal, Concat, ConcatTrim, Add, Sub, Mul, Div, Neg, Compare, And, Or, Not, Call };
enum class Fn {
  Upper,
  Lower,
  Trim,
  LTrim,
  AllTrim,
  Left,
  Right,
  Substr,
  Str,
  Val,
  Dtos,
  Dtoc,
  Deleted,
  Recno,
  Iif
};

// One tree node; type, width and decimals are fixed at parse time and describe the value the node
// yields, and args owns the child nodes.
struct Node {
  Op op = Op::Literal;
  Fn fn = Fn::Upper;
  // One of 'C', 'N', 'L' or 'D'; a field of type 'F' is stored here as 'N'.
  char type = 'C';
  // Predicted width of the result; KeyOf pads or cuts text keys to the root's width.
  int width = 0;
  int decimals = 0;
  // Index into the table's field layout, used only by Op::Field nodes.
  int field = -1;
  Value literal;
  // The relation text of a Compare node, such as "<=" or "$".
  std::string comparison;
  std::vector<std::unique_ptr<Node>> args;
};

namespace {

enum class TokenKind { Name, Text, Number, Symbol, Keyword, End };

struct Token {
  TokenKind kind = TokenKind::End;
  // Text tokens keep their bytes unchanged and without the quotes.
  std::string text; // names and keywords upper case
  // Set only for Number tokens.
  double number = 0;
};

class ParseError {
public:
  explicit ParseError(QString message) : text(std::move(message)) {}
  QString text;
};

// Holds a view of the source and a reference to the layout, so both must outlive the parser.
// fToken is always the next token not yet consumed, which is why the constructor reads the first
// one.
class Parser {
public:
  Parser(std::string_view source, const std::vector<FieldLayout> &fields) : fSource(source), fFields(fields)
  {
    Advance();
  }

  std::unique_ptr<Node> ParseAll()
  {
    // A complete expression must use up all input: "NAME AGE" stops after NAME and fails on "AGE".
    auto root = ParseOr();
    if (fToken.kind != TokenKind::End) {
      Fail(QStringLiteral("unexpected \"%1\"").arg(QString::fromLatin1(fToken.text)));
    }
    return root;
  }

private:
  [[noreturn]] void Fail(const QString &problem) const { throw ParseError(problem); }

  void Advance()
  {
    // Only plain spaces are skipped; a tab reaches the single-character check and fails.
    while (fAt < fSource.size() && fSource[fAt] == ' ') {
      ++fAt;
    }
    fToken = {};
    if (fAt >= fSource.size()) {
      return;
    }
    const char c = fSource[fAt];
    // Texts may be quoted with ", ' or [ ]; there is no escape, so the text runs to the next
    // closing character and "it's" can only be written as "it's" with double quotes or brackets.
    if (c == '"' || c == '\'' || c == '[') {
      const char close = c == '[' ? ']' : c;
      const size_t end = fSource.find(close, fAt + 1);
      if (end == std::string_view::npos) {
        Fail(QStringLiteral("a text has no closing quote"));
      }
      fToken = {TokenKind::Text, std::string(fSource.substr(fAt + 1, end - fAt - 1)), 0};
      fAt = end + 1;
      return;
    }
    // A full stop followed by a letter starts a keyword such as .AND. or .T.; this is tested
    // before numbers, so ".5" is still a number.
    if (c == '.' && fAt + 1 < fSource.size() && std::isalpha(static_cast<unsigned char>(fSource[fAt + 1]))) {
      const size_t end = fSource.find('.', fAt + 1);
      if (end == std::string_view::npos) {
        Fail(QStringLiteral("a logical operator has no closing full stop"));
      }
      fToken = {TokenKind::Keyword, UpperAscii(fSource.substr(fAt + 1, end - fAt - 1)), 0};
      fAt = end + 1;
      return;
    }
    // Digits and full stops are gathered greedily, so "1.2.3" becomes one token that ParseNumber
    // must handle.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      size_t end = fAt;
      while (end < fSource.size() &&
             (std::isdigit(static_cast<unsigned char>(fSource[end])) || fSource[end] == '.')) {
        ++end;
      }
      const std::string_view text = fSource.substr(fAt, end - fAt);
      fToken = {TokenKind::Number, std::string(text), ParseNumber(text)};
      fAt = end;
      return;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = fAt;
      while (end < fSource.size() &&
             (std::isalnum(static_cast<unsigned char>(fSource[end])) || fSource[end] == '_')) {
        ++end;
      }
      // Names are upper-cased, so field and function lookups ignore case.
      fToken = {TokenKind::Name, UpperAscii(fSource.substr(fAt, end - fAt)), 0};
      fAt = end;
      return;
    }
    // Two-character symbols are tried first so "<=" is not read as "<" followed by "=".
    static const char *const twoCharacter[] = {"<=", ">=", "<>", "!=", "->"};
    for (const char *symbol : twoCharacter) {
      if (fSource.substr(fAt, 2) == symbol) {
        fToken = {TokenKind::Symbol, symbol, 0};
        fAt += 2;
        return;
      }
    }
    if (std::strchr("+-*/=<>#$(),", c) == nullptr) {
      Fail(QStringLiteral("unexpected character \"%1\"").arg(QLatin1Char(c)));
    }
    fToken = {TokenKind::Symbol, std::string(1, c), 0};
    ++fAt;
  }

  // Consumes the token only when both its kind and its text match.
  bool Accept(TokenKind kind, std::string_view text)
  {
    if (fToken.kind == kind && fToken.text == text) {
      Advance();
      return true;
    }
    return false;
  }

  void Expect(std::string_view symbol)
  {
    if (!Accept(TokenKind::Symbol, symbol)) {
      Fail(QStringLiteral("\"%1\" expected")
               .arg(QString::fromLatin1(symbol.data(), qsizetype(symbol.size()))));
    }
  }

  static std::unique_ptr<Node> Make(Op op, char type, int width)
  {
    auto node = std::make_unique<Node>();
    node->op = op;
    node->type = type;
    node->width = width;
    return node;
  }

  void RequireType(const Node &node, char type, const char *where) const
  {
    if (node.type != type) {
      Fail(QStringLiteral("%1 needs a value of type %2")
               .arg(QLatin1String(where), QString(QLatin1Char(type))));
    }
  }

  std::unique_ptr<Node> Binary(Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right, char type,
                               int width)
  {
    auto node = Make(op, type, width);
    node->args.push_back(std::move(left));
    node->args.push_back(std::move(right));
    return node;
  }

  std::unique_ptr<Node> ParseOr()
  {
    auto left = ParseAnd();
    // Left-associative: "A .OR. B .OR. C" becomes (A .OR. B) .OR. C; both sides must be logical.
    while (Accept(TokenKind::Keyword, "OR")) {
      auto right = ParseAnd();
      RequireType(*left, 'L', ".OR.");
      RequireType(*right, 'L', ".OR.");
      left = Binary(Op::Or, std::move(left), std::move(right), 'L', 1);
    }
    return left;
  }

  std::unique_ptr<Node> ParseAnd()
  {
    auto left = ParseNot();
    while (Accept(TokenKind::Keyword, "AND")) {
      auto right = ParseNot();
      RequireType(*left, 'L', ".AND.");
      RequireType(*right, 'L', ".AND.");
      left = Binary(Op::And, std::move(left), std::move(right), 'L', 1);
    }
    return left;
  }

  std::unique_ptr<Node> ParseNot()
  {
    // Recurses so ".NOT. .NOT. X" nests.
    if (Accept(TokenKind::Keyword, "NOT")) {
      auto operand = ParseNot();
      RequireType(*operand, 'L', ".NOT.");
      auto node = Make(Op::Not, 'L', 1);
      node->args.push_back(std::move(operand));
      return node;
    }
    return ParseComparison();
  }

  std::unique_ptr<Node> ParseComparison()
  {
    auto left = ParseSum();
    // At most one relation per level, so "A = B = C" fails unless parenthesized; both sides must
    // have one type, and "$" only works on texts.
    static const char *const relations[] = {"=", "<>", "#", "!=", "<", "<=", ">", ">=", "$"};
    for (const char *relation : relations) {
      if (fToken.kind == TokenKind::Symbol && fToken.text == relation) {
        Advance();
        auto right = ParseSum();
        if (left->type != right->type) {
          Fail(QStringLiteral("a comparison of values of different types"));
        }
        if (std::string_view(relation) == "$" && left->type != 'C') {
          Fail(QStringLiteral("\"$\" needs texts"));
        }
        auto node = Binary(Op::Compare, std::move(left), std::move(right), 'L', 1);
        node->comparison = relation;
        return node;
      }
    }
    return left;
  }

  std::unique_ptr<Node> ParseSum()
  {
    auto left = ParseProduct();
    for (;;) {
      const bool plus = fToken.kind == TokenKind::Symbol && fToken.text == "+";
      const bool minus = fToken.kind == TokenKind::Symbol && fToken.text == "-";
      if (!plus && !minus) {
        return left;
      }
      Advance();
      auto right = ParseProduct();
      // "+" on texts adds their widths, so two 10-wide fields give width 20; on numbers the width
      // is 20 and decimals the larger of the two. Dates and mixed types fail.
      if (left->type == 'C' && right->type == 'C') {
        const int width = left->width + right->width;
        left = Binary(plus ? Op::Concat : Op::ConcatTrim, std::move(left), std::move(right), 'C', width);
      } else if (left->type == 'N' && right->type == 'N') {
        const int decimals = std::max(left->decimals, right->decimals);
        left = Binary(plus ? Op::Add : Op::Sub, std::move(left), std::move(right), 'N', 20);
        left->decimals = decimals;
      } else {
        Fail(QStringLiteral("\"+\" and \"-\" need two texts or two numbers"));
      }
    }
  }

  std::unique_ptr<Node> ParseProduct()
  {
    auto left = ParseUnary();
    for (;;) {
      const bool times = fToken.kind == TokenKind::Symbol && fToken.text == "*";
      const bool divide = fToken.kind == TokenKind::Symbol && fToken.text == "/";
      if (!times && !divide) {
        return left;
      }
      Advance();
      auto right = ParseUnary();
      RequireType(*left, 'N', times ? "\"*\"" : "\"/\"");
      RequireType(*right, 'N', times ? "\"*\"" : "\"/\"");
      left = Binary(times ? Op::Mul : Op::Div, std::move(left), std::move(right), 'N', 20);
      // Products and quotients always report 4 decimals, whatever their operands have.
      left->decimals = 4;
    }
  }

  std::unique_ptr<Node> ParseUnary()
  {
    if (Accept(TokenKind::Symbol, "-")) {
      auto operand = ParseUnary();
      RequireType(*operand, 'N', "\"-\"");
      // Negation keeps its operand's width and decimals.
      auto node = Make(Op::Neg, 'N', operand->width);
      node->decimals = operand->decimals;
      node->args.push_back(std::move(operand));
      return node;
    }
    return ParsePrimary();
  }

  std::unique_ptr<Node> Literal(Value value, int width)
  {
    auto node = Make(Op::Literal, value.type, width);
    node->literal = std::move(value);
    return node;
  }

  std::unique_ptr<Node> ParsePrimary()
  {
    const Token token = fToken;
    switch (token.kind) {
    case TokenKind::Text:
      Advance();
      return Literal({'C', token.text, 0, false}, int(token.text.size()));
    case TokenKind::Number: {
      Advance();
      const size_t point = token.text.find('.');
      // Width is the literal's written length and decimals the digits after the point: "12.50"
      // gives width 5 and 2 decimals.
      auto node = Literal({'N', {}, token.number, false}, int(token.text.size()));
      node->decimals = point == std::string::npos ? 0 : int(token.text.size() - point - 1);
      return node;
    }
    case TokenKind::Keyword:
      // .T. and .Y. are true, .F. and .N. false.
      if (token.text == "T" || token.text == "Y" || token.text == "F" || token.text == "N") {
        Advance();
        return Literal({'L', {}, 0, token.text == "T" || token.text == "Y"}, 1);
      }
      Fail(QStringLiteral("unexpected .%1.").arg(QString::fromLatin1(token.text)));
    case TokenKind::Symbol:
      if (Accept(TokenKind::Symbol, "(")) {
        auto inner = ParseOr();
        Expect(")");
        return inner;
      }
      Fail(QStringLiteral("unexpected \"%1\"").arg(QString::fromLatin1(token.text)));
    case TokenKind::Name:
      Advance();
      // A name followed by "(" is a function call.
      if (Accept(TokenKind::Symbol, "(")) {
        return ParseCall(token.text);
      }
      // The name before "->" is dropped and the field after it is looked up in this table's
      // layout, so "ORDERS->QTY" means QTY.
      if (Accept(TokenKind::Symbol, "->")) {
        if (fToken.kind != TokenKind::Name) {
          Fail(QStringLiteral("a field name is missing after \"->\""));
        }
        const Token field = fToken;
        Advance();
        return FieldNode(field.text);
      }
      return FieldNode(token.text);
    case TokenKind::End:
      break;
    }
    Fail(QStringLiteral("the expression ends too soon"));
  }

  std::unique_ptr<Node> FieldNode(const std::string &name)
  {
    for (size_t i = 0; i < fFields.size(); ++i) {
      if (fFields[i].key != name) {
        continue;
      }
      const FieldLayout &field = fFields[i];
      // 'F' fields act as numbers; 'M', 'B' and 'G' fields cannot appear in an expression at all.
      char type = field.type == 'F' ? 'N' : field.type;
      if (type == 'M' || type == 'B' || type == 'G') {
        Fail(QStringLiteral("the memo field %1 cannot be used").arg(field.name));
      }
      auto node = Make(Op::Field, type, field.length);
      node->decimals = field.decimals;
      node->field = int(i);
      return node;
    }
    Fail(QStringLiteral("there is no field %1").arg(QString::fromLatin1(name)));
  }

  std::vector<std::unique_ptr<Node>> ParseArguments()
  {
    std::vector<std::unique_ptr<Node>> args;
    // An empty list "()" is allowed; arity is checked by ParseCall.
    if (Accept(TokenKind::Symbol, ")")) {
      return args;
    }
    do {
      args.push_back(ParseOr());
    } while (Accept(TokenKind::Symbol, ","));
    Expect(")");
    return args;
  }

  int ConstantArgument(const std::vector<std::unique_ptr<Node>> &args, size_t index, int fallback) const
  {
    if (index >= args.size()) {
      return fallback;
    }
    const Node &arg = *args[index];
    // Only a number written in the text counts: a field, a sum or "-1" (a Neg node) is rejected. A
    // fraction is cut off, so 3.7 gives 3.
    if (arg.op != Op::Literal || arg.type != 'N' || arg.literal.number < 0 || arg.literal.number > 255) {
      Fail(QStringLiteral("a length must be a number from 0 to 255"));
    }
    return int(arg.literal.number);
  }

  std::unique_ptr<Node> ParseCall(const std::string &name)
  {
    struct Signature {
      const char *name;
      Fn fn;
      size_t minArgs;
      size_t maxArgs;
      char argType;
    };
    // RTRIM is another name for TRIM; argType names the type the first argument must have, 0
    // meaning no check.
    static const Signature signatures[] = {
        {"UPPER", Fn::Upper, 1, 1, 'C'},   {"LOWER", Fn::Lower, 1, 1, 'C'},
        {"TRIM", Fn::Trim, 1, 1, 'C'},     {"RTRIM", Fn::Trim, 1, 1, 'C'},
        {"LTRIM", Fn::LTrim, 1, 1, 'C'},   {"ALLTRIM", Fn::AllTrim, 1, 1, 'C'},
        {"LEFT", Fn::Left, 2, 2, 'C'},     {"RIGHT", Fn::Right, 2, 2, 'C'},
        {"SUBSTR", Fn::Substr, 2, 3, 'C'}, {"STR", Fn::Str, 1, 3, 'N'},
        {"VAL", Fn::Val, 1, 1, 'C'},       {"DTOS", Fn::Dtos, 1, 1, 'D'},
        {"DTOC", Fn::Dtoc, 1, 1, 'D'},     {"DELETED", Fn::Deleted, 0, 0, 0},
        {"RECNO", Fn::Recno, 0, 0, 0},     {"IIF", Fn::Iif, 3, 3, 'L'},
    };
    const auto found = std::find_if(std::begin(signatures), std::end(signatures),
                                    [&name](const Signature &s) { return name == s.name; });
    if (found == std::end(signatures)) {
      Fail(QStringLiteral("unknown function %1()").arg(QString::fromLatin1(name)));
    }
    auto args = ParseArguments();
    const QString fnName = QString::fromLatin1(found->name);
    if (args.size() < found->minArgs || args.size() > found->maxArgs) {
      Fail(QStringLiteral("%1() has the wrong number of arguments").arg(fnName));
    }
    // Only the first argument's type is checked here; the length arguments of LEFT, RIGHT, SUBSTR
    // and STR are checked by ConstantArgument, and IIF's branches below.
    if (found->argType != 0 && args[0]->type != found->argType) {
      Fail(QStringLiteral("%1() needs a value of type %2").arg(fnName, QString(QLatin1Char(found->argType))));
    }
    // By default a call yields text as wide as its first argument; this holds for UPPER, LOWER and
    // the TRIM forms even though trimming can shorten the value.
    auto node = Make(Op::Call, 'C', args.empty() ? 0 : args[0]->width);
    node->fn = found->fn;
    switch (found->fn) {
    case Fn::Left:
    case Fn::Right:
      node->width = ConstantArgument(args, 1, 0);
      break;
    case Fn::Substr: {
      const int start = std::max(1, ConstantArgument(args, 1, 1));
      // Without a length, SUBSTR runs to the end of its argument: width 10 with start 4 gives
      // width 7.
      node->width = ConstantArgument(args, 2, std::max(0, args[0]->width - start + 1));
      break;
    }
    case Fn::Str:
      // STR defaults to width 10 and no decimals.
      node->width = ConstantArgument(args, 1, 10);
      node->decimals = ConstantArgument(args, 2, 0);
      break;
    case Fn::Val:
      node->type = 'N';
      node->width = 20;
      node->decimals = 4;
      break;
    case Fn::Dtos:
    case Fn::Dtoc:
      node->width = 8;
      break;
    case Fn::Deleted:
      node->type = 'L';
      node->width = 1;
      break;
    case Fn::Recno:
      node->type = 'N';
      node->width = 10;
      break;
    case Fn::Iif:
      // Both branches must have one type; the node takes the wider width and the larger decimals
      // of the two.
      if (args[1]->type != args[2]->type) {
        Fail(QStringLiteral("IIF() needs two values of one type"));
      }
      node->type = args[1]->type;
      node->width = std::max(args[1]->width, args[2]->width);
      node->decimals = std::max(args[1]->decimals, args[2]->decimals);
      break;
    default:
      break;
    }
    node->args = std::move(args);
    return node;
  }

  std::string_view fSource;
  const std::vector<FieldLayout> &fFields;
  size_t fAt = 0;
  Token fToken;
};

std::string TrimRight(std::string text)
{
  // When the text is all spaces, find_last_not_of gives npos and npos + 1 wraps to 0, so
  // everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TrimLeft(std::string text)
{
  // When the text is all spaces, find_first_not_of gives npos and the min turns it into the full
  // size.
  text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
  return text;
}

// Orders texts byte by byte as unsigned values, padding the shorter with spaces, so "AB" and "AB "
// compare equal.
int CompareTexts(const std::string &left, const std::string &right)
{
  const size_t length = std::max(left.size(), right.size());
  for (size_t i = 0; i < length; ++i) {
    const auto a = static_cast<unsigned char>(i < left.size() ? left[i] : ' ');
    const auto b = static_cast<unsigned char>(i < right.size() ? right[i] : ' ');
    if (a != b) {
      return a < b ? -1 : 1;
    }
  }
  return 0;
}

bool CompareValues(const std::string &relation, const Value &left, const Value &right)
{
  int order = 0;
  bool equal = false;
  // Logical values order false before true; dates and texts both take the text branch.
  if (left.type == 'N') {
    order = left.number < right.number ? -1 : (left.number > right.number ? 1 : 0);
    equal = order == 0;
  } else if (left.type == 'L') {
    order = int(left.logical) - int(right.logical);
    equal = order == 0;
  } else {
    // Examples: "SMITH" = "SM" is true, "SM" = "SMITH" is false, and "AB" = "AB  " is true through
    // the space-padded test. Ordering still uses the full padded comparison.
    order = CompareTexts(left.text, right.text);
    // Texts compare as dBASE does without SET EXACT: equal when the left one begins with the right.
    equal = left.text.compare(0, right.text.size(), right.text) == 0 ||
            CompareTexts(left.text.substr(0, std::min(left.text.size(), right.text.size())), right.text) == 0;
  }
  if (relation == "=") {
    return equal;
  }
  if (relation == "<>" || relation == "#" || relation == "!=") {
    return !equal;
  }
  if (relation == "<") {
    return order < 0;
  }
  if (relation == "<=") {
    return order <= 0;
  }
  if (relation == ">") {
    return order > 0;
  }
  if (relation == ">=") {
    return order >= 0;
  }
  // "$" is true when the left text occurs anywhere in the right one.
  return right.text.find(left.text) != std::string::npos; // "$"
}

// Start is 1-based and raised to at least 1; a start past the end or a length of 0 or less gives
// an empty text. ("ABCDEF", 3, 2) gives "CD".
std::string Substring(const std::string &text, int start, int length)
{
  const size_t from = size_t(std::max(1, start) - 1);
  if (from >= text.size() || length <= 0) {
    return {};
  }
  return text.substr(from, size_t(length));
}

Value CallFunction(const Node &node, const std::vector<FieldLayout> &fields, const RecordView &record)
{
  Value result{node.type, {}, 0, false};
  if (node.fn == Fn::Deleted) {
    // The first record byte is the deletion flag, where '*' marks a deleted record; with no record
    // data the answer is false.
    result.logical = record.data != nullptr && record.data[0] == '*';
    return result;
  }
  if (node.fn == Fn::Recno) {
    result.number = double(record.recordNumber);
    return result;
  }
  if (node.fn == Fn::Iif) {
    // Only the chosen branch is evaluated.
    return Evaluate(*node.args[Evaluate(*node.args[0], fields, record).logical ? 1 : 2], fields, record);
  }
  const Value arg = Evaluate(*node.args[0], fields, record);
  // Reads the constant arguments straight from their literals, relying on ParseCall having let
  // only numeric literals into those positions.
  const auto number = [&node](size_t i, int fallback) {
    return i < node.args.size() ? int(node.args[i]->literal.number) : fallback;
  };
  switch (node.fn) {
  case Fn::Upper:
    result.text = UpperAscii(arg.text);
    break;
  case Fn::Lower:
    result.text = arg.text;
    // Only ASCII letters change case.
    for (char &c : result.text) {
      c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    break;
  case Fn::Trim:
    result.text = TrimRight(arg.text);
    break;
  case Fn::LTrim:
    result.text = TrimLeft(arg.text);
    break;
  case Fn::AllTrim:
    result.text = TrimLeft(TrimRight(arg.text));
    break;
  case Fn::Left:
    result.text = arg.text.substr(0, size_t(number(1, 0)));
    break;
  case Fn::Right: {
    // The count is capped at the text's size, so RIGHT("ABC", 5) gives "ABC".
    const size_t count = std::min(arg.text.size(), size_t(number(1, 0)));
    result.text = arg.text.substr(arg.text.size() - count);
    break;
  }
  case Fn::Substr:
    // Without a length the rest of the text is taken: SUBSTR("ABCDEF", 3) gives "CDEF".
    result.text = Substring(arg.text, number(1, 1), number(2, int(arg.text.size())));
    break;
  case Fn::Str: {
    result.text = FormatNumber(arg.number, node.width, node.decimals);
    if (result.text.empty()) {
      result.text.assign(size_t(node.width), '*'); // as dBASE shows a number too wide for STR()
    }
    break;
  }
  case Fn::Val:
    result.number = ParseNumber(arg.text);
    break;
  case Fn::Dtos:
    result.text = arg.text;
    break;
  case Fn::Dtoc:
    result.text =
        DateFormat(QByteArrayView(arg.text.data(), qsizetype(arg.text.size())), u"MM/DD/YY").toStdString();
    if (result.text.empty()) {
      // A date that cannot be formatted shows as a blank date.
      result.text = "  /  /  ";
    }
    break;
  default:
    break;
  }
  return result;
}

} // namespace

ParsedExpression ParseExpression(std::string_view text, const std::vector<FieldLayout> &fields,
                                 QString &error)
{
  // The Parser is built inside the try because its constructor already reads the first token and
  // may throw.
  try {
    Parser parser(text, fields);
    std::shared_ptr<const Node> root = parser.ParseAll();
    return {root, root->type, root->width};
  } catch (const ParseError &failure) {
    error = failure.text;
    // An empty result has no root; callers test root to detect failure, with the reason left in
    // error.
    return {};
  }
}

Value Evaluate(const Node &node, const std::vector<FieldLayout> &fields, const RecordView &record)
{
  switch (node.op) {
  case Op::Literal:
    return node.literal;
  case Op::Field: {
    const FieldLayout &field = fields[size_t(node.field)];
    // Skips the deletion-flag byte, then takes the field's bytes; record.data must point at a full
    // record.
    const std::string_view raw(record.data + 1 + field.offset, size_t(field.length));
    Value value{node.type, {}, 0, false};
    if (node.type == 'N') {
      value.number = ParseNumber(raw);
    } else if (node.type == 'L') {
      // True only for T, t, Y or y in the first byte; a blank, F, N or any other byte reads as
      // false.
      value.logical = !raw.empty() && std::strchr("TtYy", raw[0]) != nullptr && raw[0] != '\0';
    } else {
      value.text.assign(raw);
    }
    return value;
  }
  case Op::Concat:
  case Op::ConcatTrim: {
    Value left = Evaluate(*node.args[0], fields, record);
    const Value right = Evaluate(*node.args[1], fields, record);
    if (node.op == Op::Concat) {
      left.text += right.text;
      return left;
    }
    const std::string trimmed = TrimRight(left.text);
    // The left side's trailing spaces move to the end: "AB  " - "CD" gives "ABCD  ", keeping the
    // total width.
    left.text = trimmed + right.text + std::string(left.text.size() - trimmed.size(), ' ');
    return left;
  }
  case Op::Add:
  case Op::Sub:
  case Op::Mul:
  case Op::Div: {
    const double a = Evaluate(*node.args[0], fields, record).number;
    const double b = Evaluate(*node.args[1], fields, record).number;
    const double result = node.op == Op::Add   ? a + b
                          : node.op == Op::Sub ? a - b
                          : node.op == Op::Mul ? a * b
                                               : (b == 0 ? 0 : a / b);
    return {'N', {}, result, false};
  }
  case Op::Neg:
    return {'N', {}, -Evaluate(*node.args[0], fields, record).number, false};
  case Op::Compare:
    return {'L',
            {},
            0,
            CompareValues(node.comparison, Evaluate(*node.args[0], fields, record),
                          Evaluate(*node.args[1], fields, record))};
  case Op::And:
    return {'L',
            {},
            0,
            Evaluate(*node.args[0], fields, record).logical &&
                Evaluate(*node.args[1], fields, record).logical};
  case Op::Or:
    return {'L',
            {},
            0,
            Evaluate(*node.args[0], fields, record).logical ||
                Evaluate(*node.args[1], fields, record).logical};
  case Op::Not:
    return {'L', {}, 0, !Evaluate(*node.args[0], fields, record).logical};
  case Op::Call:
    return CallFunction(node, fields, record);
  }
  return {};
}

std::string KeyOf(const ParsedExpression &expression, const std::vector<FieldLayout> &fields,
                  const RecordView &record)
{
  const Value value = Evaluate(*expression.root, fields, record);
  // The key's form follows the expression's parsed type, not the runtime value.
  switch (expression.type) {
  case 'N':
    return NumberKey(value.number);
  case 'L':
    return value.logical ? "T" : "F";
  default: {
    std::string key = value.text;
    // Text keys are padded or cut to the parsed width: "SMITH" in a width-10 key becomes "SMITH"
    // followed by five spaces.
    key.resize(size_t(expression.width), ' ');
    return key;
  }
  }
}

} // namespace dxdbf::detail

namespace dxdbf {

struct Expression::Members {
  // Points into the table without owning it; the Expression must not be used after the table's
  // Members are gone.
  const Table::Members *table = nullptr;
  QString source;
  detail::ParsedExpression parsed;

  detail::Value Evaluate() const
  {
    table->RequireOpen();
    // Evaluates against the table's current record buffer and record number, so the result follows
    // the table's position.
    const detail::RecordView record{table->record.constData(), table->recNo};
    return detail::Evaluate(*parsed.root, table->layout, record);
  }
};

Expression::Expression(std::unique_ptr<Members> members) : m(std::move(members)) {}
Expression::~Expression() = default;

std::unique_ptr<Expression> Expression::Parse(const Table &table, QStringView source)
{
  table.m->RequireOpen();
  QString error;
  // The source is encoded to CP1252 bytes first because the parser works on single bytes.
  const QByteArray bytes = dxp::EncodeCp1252(source);
  auto parsed = detail::ParseExpression(std::string_view(bytes.constData(), size_t(bytes.size())),
                                        table.m->layout, error);
  if (!parsed.root) {
    table.m->Fail(eExpression, QStringLiteral("the expression \"%1\" is not valid: %2.").arg(source, error));
  }
  auto members = std::make_unique<Members>();
  members->table = table.m.get();
  members->source = source.toString();
  members->parsed = std::move(parsed);
  return std::make_unique<Expression>(std::move(members));
}

const QString &Expression::Source() const
{
  return m->source;
}

char Expression::Type() const
{
  return m->parsed.type;
}

bool Expression::True() const
{
  // Asking a non-logical expression for a truth value fails with eExpression instead of reading an
  // empty value.
  if (m->parsed.type != 'L') {
    m->table->Fail(eExpression, QStringLiteral("the expression \"%1\" is not a logical one.").arg(m->source));
  }
  return m->Evaluate().logical;
}

QByteArray Expression::Text() const
{
  const detail::Value value = m->Evaluate();
  switch (m->parsed.type) {
  case 'N':
    // Numbers are formatted with a width of at least 20 and the root's decimals, so even a width-8
    // field is formatted as if 20 wide.
    return QByteArray::fromStdString(
        detail::FormatNumber(value.number, std::max(m->parsed.width, 20), m->parsed.root->decimals));
  case 'L':
    return value.logical ? "T" : "F";
  default:
    return QByteArray::fromStdString(value.text);
  }
}

double Expression::Number() const
{
  if (m->parsed.type != 'N') {
    m->table->Fail(eExpression, QStringLiteral("the expression \"%1\" is not a number.").arg(m->source));
  }
  return m->Evaluate().number;
}

} // namespace dxdbf
