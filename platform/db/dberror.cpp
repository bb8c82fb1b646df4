/*
 * Turns a driver's QSqlError into a DbError that carries a kind, a Portuguese message for the user
 * and the driver's own text as detail. fromSql leads the way: kindOf classifies the error, then
 * ofKind attaches the standard message for that kind. A missing required value takes a separate
 * path through requiredField, because its message names the column. Datasets can build the same
 * errors directly with ofKind or requiredField, without a driver error.
 */
#include "platform/db/dberror.h"
#include <QRegularExpression>
#include <QSqlError>

namespace nvx::db {

namespace {

// The kind of a driver error, by the engine's code first: PostgreSQL gives the
// SQLSTATE, SQLite its extended result code.
DbError::Kind kindOf(const QSqlError& error, const QString& text)
{
    using Kind = DbError::Kind;
    // The tests run from the particular to the general, and their order matters: 23505 and 23502
    // also start with "23", and the SQLite texts for UNIQUE and NOT NULL also contain "constraint
    // failed". Tested later, both would end up as plain Constraint. SQLite's extended codes keep
    // the primary code in the low byte: 2067 is 8 * 256 + 19, and 517 is 2 * 256 + 5.
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555")
        || text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("duplicate key value")))
        return Kind::KeyViolation;
    if (code == QLatin1String("23502") || code == QLatin1String("1299") || text.contains(QLatin1String("NOT NULL constraint failed")))
        return Kind::RequiredField;
    // Integrity refusals, and PostgreSQL's data exceptions (a text too long for its
    // column, a number out of range).
    if (code.startsWith(QLatin1String("23")) || code.startsWith(QLatin1String("22")) || code == QLatin1String("19") || code == QLatin1String("275")
        || code == QLatin1String("787") || text.contains(QLatin1String("constraint failed")))
        return Kind::Constraint;
    // Lock wait limit, deadlock, serialisation failure; SQLite busy or locked.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001")
        || code == QLatin1String("5") || code == QLatin1String("6") || code == QLatin1String("517")
        || code == QLatin1String("261") || text.contains(QLatin1String("database is locked")))
        return Kind::Locked;
    // PostgreSQL answers this to each statement sent after one has failed in the same transaction,
    // so the error speaks of the transaction and not of the statement at hand.
    if (code == QLatin1String("25P02"))
        return Kind::TransactionFailed;
    // Recognised by its wording alone, so it depends on the server sending English messages.
    if (text.contains(QLatin1String("cached plan must not change result type")))
        return Kind::SchemaChanged;
    // The texts cover a connection that drops without leaving a usable code.
    if (error.type() == QSqlError::ConnectionError || code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
        || text.contains(QLatin1String("server closed the connection")) || text.contains(QLatin1String("no connection to the server"))
        || text.contains(QLatin1String("terminating connection")))
        return Kind::Connection;
    // Whatever was not recognised lands here, so this kind does not prove a grammar mistake.
    return Kind::Syntax;
}

// The column a NOT NULL refusal names: "NOT NULL constraint failed: T.COL" or
// "null value in column "col" of relation ...".
QString requiredColumnOf(const QString& text)
{
    // The table prefix is optional and not captured: "NOT NULL constraint failed: PEDIDO.DATA"
    // gives DATA.
    static const QRegularExpression sqlite(QStringLiteral("NOT NULL constraint failed: (?:\\w+\\.)?(\\w+)"));
    static const QRegularExpression pg(QStringLiteral("null value in column \"(\\w+)\""));
    QRegularExpressionMatch m = sqlite.match(text);
    if (!m.hasMatch())
        m = pg.match(text);
    // PostgreSQL reports unquoted names in lower case, so upper case makes both engines give the
    // same name. An empty result means no column was found and selects the general message.
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

QString requiredMessage(const QString& field)
{
    return field.isEmpty() ? QStringLiteral("Existem Campos de Preenchimento Obrigatório")
                           : QLatin1Char('\'') + field + QStringLiteral("' é um campo de preenchimento obrigatório");
}

} // namespace

// The base class receives the message as UTF-8, so what() and message() carry the same text.
DbError::DbError(Kind kind, const QString& message, const QString& sql, const QString& detail)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), sql_(sql), detail_(detail)
{
}

QString DbError::messageOf(Kind kind)
{
    switch (kind) {
    case Kind::Connection:
        return QStringLiteral("A conexão com o banco de dados não está disponível.\rVerifique a rede e entre novamente no sistema.");
    case Kind::KeyViolation:
        return QStringLiteral("Duplicidade de Chaves");
    case Kind::RequiredField:
        return requiredMessage(QString());
    case Kind::Constraint:
        return QStringLiteral("Os dados não foram gravados: um valor informado não é aceito pelo banco de dados.");
    case Kind::Conflict:
        return QStringLiteral("O registro foi alterado ou excluído por outro usuário.\rNada foi gravado: leia o registro novamente e refaça a alteração.");
    case Kind::Locked:
        return QStringLiteral("Registro em uso por outra estação. Tente novamente.");
    case Kind::TransactionFailed:
        return QStringLiteral("A operação não foi concluída porque uma de suas gravações falhou.\rNada foi gravado.");
    case Kind::SchemaChanged:
        return QStringLiteral("O banco de dados foi atualizado por outra estação.\rRepita a operação.");
    // These kinds share the general message after the switch. Listing them instead of using a
    // default lets the compiler warn when a new kind has no case.
    case Kind::NotEditing:
    case Kind::FieldNotFound:
    case Kind::Syntax:
    case Kind::Other:
        break;
    }
    return QStringLiteral("Erro ao executar o comando no banco de dados.");
}

DbError DbError::ofKind(Kind kind, const QString& sql, const QString& detail)
{
    return DbError(kind, messageOf(kind), sql, detail);
}

DbError DbError::fromSql(const QSqlError& error, const QString& sql)
{
    const QString text = error.text().trimmed();
    const Kind kind = kindOf(error, text);
    // requiredField knows only the column, so the statement and the driver's text are added
    // afterwards. Going through ofKind would lose the column from both the message and
    // fieldName().
    if (kind == Kind::RequiredField) {
        DbError e = requiredField(requiredColumnOf(text));
        e.sql_ = sql;
        e.detail_ = text;
        return e;
    }
    return ofKind(kind, sql, text);
}

// An empty name is allowed: the message then speaks of required fields in general.
DbError DbError::requiredField(const QString& fieldName)
{
    DbError e(Kind::RequiredField, requiredMessage(fieldName));
    e.field_ = fieldName;
    return e;
}

QString DbError::messageWithDetail() const
{
    // The carriage return matches the line breaks inside the standard messages.
    return detail_.isEmpty() ? message_ : message_ + QLatin1Char('\r') + detail_;
}

} // namespace nvx::db
