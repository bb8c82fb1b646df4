/*
 * Parses a filter text into a tree and evaluates that tree against the values of a row. The parser
 * reads one token ahead and descends from OR through AND and NOT to comparisons and operands,
 * appending nodes to a flat vector owned by the expression. Field names are gathered once each, in
 * upper case, and nodes refer to them by position, so evaluation gets a row's values through a
 * callback that takes that position. Malformed text throws while parsing, before an expression is
 * handed out. Evaluation has only true and false, with no SQL "unknown": blanks compare as zero,
 * false or empty text.
 */
#include "platform/db/filterexpression.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include <QRegularExpression>

namespace nvx::db {

// One step of the parsed filter. Children are named by their index in the node vector, not by
// pointer, because the vector moves its elements as it grows. For In, args[0] is the tested value
// and the rest are the list; Compare and Like hold the left and right side in that order.
struct FilterExpression::Node {
    enum Kind { Literal, FieldRef, Not, And, Or, Compare, Like, IsNull, In, Truth };
    Kind kind;
    // Empty except for Compare. "!=" never appears here, as the parser stores it as "<>".
    QString op;           // comparison operator
    QVariant value;       // literal
    // Position in the expression's list of field names; -1 for other kinds.
    int field = -1;       // FieldRef
    std::vector<int> args;
    bool negate = false;  // NOT LIKE, IS NOT NULL, NOT IN
};

namespace {

// For identifiers and strings, text comes without its brackets or quotes; brackets, commas and the
// end carry none.
struct Token {
    enum Type { End, Ident, String, Number, Op, LParen, RParen, Comma } type;
    QString text;
};

} // namespace

// tok_ is the next token not yet used: a method tests it, then calls advance to move past it. The
// constructor loads the first one, so even building a parser can throw. Tree and field names go
// straight into the expression, which must outlive the parser.
class FilterParser {
public:
    FilterParser(const QString& text, FilterExpression& out) : text_(text), out_(out) { advance(); }

    // OR binds loosest, so "A OR B AND C" becomes Or(A, And(B, C)). Chains lean left: "A OR B OR
    // C" is Or(Or(A, B), C). Parentheses re-enter here from parseOperand.
    int parseExpression()
    {
        int left = parseAnd();
        while (isWord("OR")) {
            advance();
            const int right = parseAnd();
            left = add({FilterExpression::Node::Or, {}, {}, -1, {left, right}});
        }
        return left;
    }

    // Without this check "A = 1 B" would be accepted and the trailing B silently ignored.
    void expectEnd()
    {
        if (tok_.type != Token::End)
            fail();
    }

private:
    using Node = FilterExpression::Node;

    int parseAnd()
    {
        int left = parseNot();
        while (isWord("AND")) {
            advance();
            const int right = parseNot();
            left = add({Node::And, {}, {}, -1, {left, right}});
        }
        return left;
    }

    // NOT takes in the whole comparison after it but stops before AND: "NOT A = 1 AND B = 2" is
    // And(Not(A = 1), B = 2). The recursion allows "NOT NOT A".
    int parseNot()
    {
        if (isWord("NOT")) {
            advance();
            const int arg = parseNot();
            return add({Node::Not, {}, {}, -1, {arg}});
        }
        return parseComparison();
    }

    int parseComparison()
    {
        const int left = parseOperand();
        if (tok_.type == Token::Op) {
            const QString op = tok_.text == QLatin1String("!=") ? QStringLiteral("<>") : tok_.text;
            advance();
            const int right = parseOperand();
            return add({Node::Compare, op, {}, -1, {left, right}});
        }
        bool negate = false;
        // A NOT after an operand belongs to LIKE or IN; in other places it is a prefix, handled by
        // parseNot.
        if (isWord("NOT")) {
            negate = true;
            advance();
            if (!isWord("LIKE") && !isWord("IN"))
                fail();
        }
        if (isWord("LIKE")) {
            advance();
            const int right = parseOperand();
            Node n{Node::Like, {}, {}, -1, {left, right}};
            n.negate = negate;
            return add(n);
        }
        if (isWord("IN")) {
            advance();
            if (tok_.type != Token::LParen)
                fail();
            advance();
            Node n{Node::In, {}, {}, -1, {left}};
            n.negate = negate;
            // Reads an operand before looking for a comma or the closing parenthesis, so "IN ()"
            // and "IN (1,)" are both errors.
            for (;;) {
                n.args.push_back(parseOperand());
                if (tok_.type == Token::Comma) {
                    advance();
                    continue;
                }
                if (tok_.type != Token::RParen)
                    fail();
                advance();
                break;
            }
            return add(n);
        }
        if (isWord("IS")) {
            advance();
            Node n{Node::IsNull, {}, {}, -1, {left}};
            if (isWord("NOT")) {
                n.negate = true;
                advance();
            }
            if (!isWord("NULL"))
                fail();
            advance();
            return add(n);
        }
        // A lone field or literal used as a condition is wrapped so that it yields a boolean. The
        // reference l must not be used after add, which may move the vector's elements.
        const Node& l = out_.nodes_[size_t(left)];
        if (l.kind == Node::FieldRef || l.kind == Node::Literal)
            return add({Node::Truth, {}, {}, -1, {left}});
        return left;
    }

    int parseOperand()
    {
        switch (tok_.type) {
        case Token::LParen: {
            advance();
            const int inner = parseExpression();
            if (tok_.type != Token::RParen)
                fail();
            advance();
            return inner;
        }
        case Token::String: {
            Node n{Node::Literal, {}, tok_.text, -1, {}};
            advance();
            return add(n);
        }
        case Token::Number: {
            bool ok = false;
            // Copied because advance overwrites tok_. A dot makes the literal a double, otherwise
            // it is a qint64; "1.2.3" and integers beyond 64 bits fail the conversion and are
            // refused.
            const QString t = tok_.text;
            QVariant v = t.contains(QLatin1Char('.')) ? QVariant(t.toDouble(&ok)) : QVariant(t.toLongLong(&ok));
            if (!ok)
                fail();
            advance();
            return add({Node::Literal, {}, v, -1, {}});
        }
        case Token::Ident: {
            const QString word = tok_.text.toUpper();
            advance();
            if (word == QLatin1String("TRUE"))
                return add({Node::Literal, {}, true, -1, {}});
            if (word == QLatin1String("FALSE"))
                return add({Node::Literal, {}, false, -1, {}});
            if (word == QLatin1String("NULL"))
                return add({Node::Literal, {}, QVariant(), -1, {}});
            for (const char* reserved : {"AND", "OR", "NOT", "LIKE", "IN", "IS"})
                if (word == QLatin1String(reserved))
                    fail();
            // A repeated name shares one entry: in "A = 1 OR a = 2" both references get index 0.
            int idx = int(out_.fields_.indexOf(word));
            if (idx < 0) {
                out_.fields_ << word;
                idx = int(out_.fields_.size()) - 1;
            }
            return add({Node::FieldRef, {}, {}, idx, {}});
        }
        // Reached when an operand is missing, as in "A =" or an empty filter text, which is
        // therefore an error and not "accept every row".
        default:
            fail();
        }
    }

    bool isWord(const char* w) const
    {
        return tok_.type == Token::Ident && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    // The index returned stays good while the vector grows, unlike a reference to the node.
    int add(const Node& n)
    {
        out_.nodes_.push_back(n);
        return int(out_.nodes_.size()) - 1;
    }

    [[noreturn]] void fail() const
    {
        throw DbError(DbError::Kind::Syntax, QStringLiteral("Expressão de filtro inválida: %1").arg(text_));
    }

    // Replaces tok_ with the next token and leaves pos_ just behind it, or throws on a character
    // that starts none.
    void advance()
    {
        const int n = text_.size();
        while (pos_ < n && text_.at(pos_).isSpace())
            ++pos_;
        if (pos_ >= n) {
            tok_ = {Token::End, {}};
            return;
        }
        const QChar c = text_.at(pos_);
        if (c == QLatin1Char('\'')) {
            QString s;
            ++pos_;
            for (;;) {
                if (pos_ >= n)
                    fail();
                if (text_.at(pos_) == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'd''água' reads as
                    // d'água. A single one ends the string.
                    if (pos_ + 1 < n && text_.at(pos_ + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                s += text_.at(pos_++);
            }
            tok_ = {Token::String, s};
            return;
        }
        // Brackets allow names with blanks or signs, such as [Data Venda].
        if (c == QLatin1Char('[')) {
            const int end = text_.indexOf(QLatin1Char(']'), pos_);
            if (end < 0)
                fail();
            tok_ = {Token::Ident, text_.mid(pos_ + 1, end - pos_ - 1).trimmed()};
            pos_ = end + 1;
            return;
        }
        // A minus counts only when a digit follows directly. There is no arithmetic, so "A-1"
        // gives the field A and then the number -1, which the grammar refuses.
        if (c.isDigit() || (c == QLatin1Char('-') && pos_ + 1 < n && text_.at(pos_ + 1).isDigit())) {
            const int start = pos_++;
            while (pos_ < n && (text_.at(pos_).isDigit() || text_.at(pos_) == QLatin1Char('.')))
                ++pos_;
            tok_ = {Token::Number, text_.mid(start, pos_ - start)};
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = pos_;
            // Dots are part of the name, so "T.NOME" is one field reference.
            while (pos_ < n && (text_.at(pos_).isLetterOrNumber() || text_.at(pos_) == QLatin1Char('_')
                                || text_.at(pos_) == QLatin1Char('.')))
                ++pos_;
            tok_ = {Token::Ident, text_.mid(start, pos_ - start)};
            return;
        }
        if (c == QLatin1Char('(')) {
            ++pos_;
            tok_ = {Token::LParen, {}};
            return;
        }
        if (c == QLatin1Char(')')) {
            ++pos_;
            tok_ = {Token::RParen, {}};
            return;
        }
        if (c == QLatin1Char(',')) {
            ++pos_;
            tok_ = {Token::Comma, {}};
            return;
        }
        // Two-character operators come first; otherwise "<=" would be read as "<" followed by a
        // stray "=".
        for (const char* op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
            const QLatin1String o(op);
            if (text_.mid(pos_, o.size()) == o) {
                pos_ += int(o.size());
                tok_ = {Token::Op, o};
                return;
            }
        }
        fail();
    }

    QString text_;
    FilterExpression& out_;
    int pos_ = 0;
    Token tok_{Token::End, {}};
};

// Defined here, where Node is a complete type, as the node storage needs when it is built and
// destroyed.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;

// If parsing throws, the unique_ptr frees the half-built tree, so a caller gets a whole expression
// or an exception.
std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text)
{
    std::unique_ptr<FilterExpression> e(new FilterExpression);
    FilterParser p(text, *e);
    e->root_ = p.parseExpression();
    p.expectEnd();
    return e;
}

namespace {

bool numeric(const QVariant& v)
{
    return Field::isNumeric(v);
}

bool dateLike(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Three-way comparison of two values of a row and the expression.
int compare(const QVariant& a, const QVariant& b, bool ci)
{
    // The order of these cases decides the meaning. A boolean on either side wins, so a stored 1
    // equals TRUE, and false sorts before true.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        const bool x = Field::toBool(a), y = Field::toBool(b);
        return int(x) - int(y);
    }
    if (dateLike(a) || dateLike(b)) {
        // A date without a time is midnight: a row at 2024-03-05 14:30 is greater than
        // '2024-03-05', not equal to it. A side that is no date sorts before one that is.
        const QDateTime x = Field::toDateTime(a), y = Field::toDateTime(b);
        if (!x.isValid() || !y.isValid())
            return int(x.isValid()) - int(y.isValid());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (numeric(a) || numeric(b)) {
        bool okA = true, okB = true;
        // A blank counts as 0 beside a number, so a blank quantity satisfies "= 0". Text takes
        // part if it parses, making "10" greater than 9; if it does not, both sides are compared
        // as text.
        const double x = Field::isBlank(a) ? 0.0 : (numeric(a) ? a.toDouble() : a.toString().trimmed().toDouble(&okA));
        const double y = Field::isBlank(b) ? 0.0 : (numeric(b) ? b.toDouble() : b.toString().trimmed().toDouble(&okB));
        if (okA && okB)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QString x = Field::isBlank(a) ? QString() : a.toString();
    const QString y = Field::isBlank(b) ? QString() : b.toString();
    return x.compare(y, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Turns the pattern into a regular expression that must match the whole text: "A_C%" matches
// "ABCD" but not "XABC". Other characters are escaped, so a dot in the pattern matches only a dot.
bool like(const QString& str, const QString& pat, bool ci)
{
    QString rx;
    for (QChar c : pat) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*'))
            rx += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                          (ci ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption)
                              | QRegularExpression::DotMatchesEverythingOption);
    return re.match(str).hasMatch();
}

} // namespace

bool FilterExpression::evaluate(const std::function<QVariant(int)>& valueOf, bool ci) const
{
    // A std::function, because the lambda has to call itself by name for child nodes.
    std::function<QVariant(int)> eval = [&](int i) -> QVariant {
        const Node& n = nodes_[size_t(i)];
        switch (n.kind) {
        case Node::Literal:
            return n.value;
        case Node::FieldRef:
            return valueOf(n.field);
        case Node::Not:
            return !Field::toBool(eval(n.args[0]));
        case Node::And:
            // The right side is not evaluated when the left is false, so its fields are not asked
            // for.
            return Field::toBool(eval(n.args[0])) && Field::toBool(eval(n.args[1]));
        case Node::Or:
            return Field::toBool(eval(n.args[0])) || Field::toBool(eval(n.args[1]));
        case Node::Truth:
            return Field::toBool(eval(n.args[0]));
        case Node::IsNull: {
            const QVariant v = eval(n.args[0]);
            // Comparing with negate flips the answer: for a blank value IS NULL gives true !=
            // false, true, and IS NOT NULL gives true != true, false.
            return Field::isBlank(v) != n.negate;
        }
        case Node::Like: {
            const QVariant v = eval(n.args[0]);
            // A blank is matched as empty text, so it satisfies LIKE '%'.
            const bool m = like(Field::isBlank(v) ? QString() : v.toString(), eval(n.args[1]).toString(), ci);
            return m != n.negate;
        }
        case Node::In: {
            const QVariant v = eval(n.args[0]);
            bool found = false;
            // Starts at 1 because args[0] is the tested value, and stops at the first match.
            for (size_t k = 1; !found && k < n.args.size(); ++k)
                found = compare(v, eval(n.args[k]), ci) == 0;
            return found != n.negate;
        }
        case Node::Compare: {
            const int c = compare(eval(n.args[0]), eval(n.args[1]), ci);
            if (n.op == QLatin1String("="))
                return c == 0;
            if (n.op == QLatin1String("<>"))
                return c != 0;
            if (n.op == QLatin1String("<"))
                return c < 0;
            if (n.op == QLatin1String(">"))
                return c > 0;
            if (n.op == QLatin1String("<="))
                return c <= 0;
            // Only ">=" is left here, since the parser produces no other operator.
            return c >= 0;
        }
        }
        return false;
    };
    return Field::toBool(eval(root_));
}

} // namespace nvx::db
