#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace nvx::db {

// A dataset filter written as the program writes them ("ST<>'E'",
// "(ctarec=true) and (ativo=true)", "grupo<3", "NOME like 'A%'"), parsed once and
// evaluated row by row in memory. It understands and/or/not, = <> != < > <= >=,
// LIKE, IS [NOT] NULL, IN (...), texts in single quotes, numbers, true/false/null
// and parentheses. A blank value compares as an empty text or zero.
class FilterExpression {
public:
    // Throws DbError (kind Syntax) on a malformed text.
    static std::unique_ptr<FilterExpression> parse(const QString& text);
    ~FilterExpression();

    // Field names used, upper case, each once; evaluate() asks for them by position.
    const QStringList& fieldNames() const { return fields_; }
    bool evaluate(const std::function<QVariant(int field)>& valueOf, bool caseInsensitive = false) const;

    struct Node;

private:
    FilterExpression();
    QStringList fields_;
    std::vector<Node> nodes_;
    int root_ = -1;
    friend class FilterParser;
};

} // namespace nvx::db
